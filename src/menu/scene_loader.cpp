/*
 * Runs one path for both lookups: indicator on, a wait, a check against the build list, then the
 * load or GiveUp.
 */
#include "menu/scene_loader.h"

#include "platform/device.h"
#include "platform/log.h"

namespace {

void StartIndicator() {
  engine::Device::SetBusyIndicatorStyle(engine::BusyIndicatorStyle::InvertedSmall);
  engine::Device::StartBusyIndicator();
}

void GiveUp(const std::string& what) {
  engine::Log::Warning("nothing to load: ", what, " is not in the build list");
  engine::Device::StopBusyIndicator();
}

}  // namespace

// `sceneName` is taken by value because it is read after the wait, when the caller's string may be
// gone.
engine::Routine LoadWithBusyIndicator(std::string sceneName) {
  StartIndicator();
  co_await engine::wait::seconds(0);
  if (engine::SceneManager::BuildIndexOf(sceneName) < 0) {
    GiveUp(sceneName.empty() ? std::string("a scene with no name") : "scene '" + sceneName + "'");
    co_return;
  }
  engine::SceneManager::LoadScene(sceneName);
}

engine::Routine LoadWithBusyIndicator(int buildIndex) {
  StartIndicator();
  co_await engine::wait::seconds(0);
  // With 3 scenes, indices 0 to 2 load and 3 gives up.
  if (buildIndex < 0 || buildIndex >= engine::SceneManager::SceneCountInBuildSettings()) {
    GiveUp("build index " + std::to_string(buildIndex));
    co_return;
  }
  engine::SceneManager::LoadScene(buildIndex);
}
