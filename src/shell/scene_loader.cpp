/*
 * Starts a busy indicator, gives up control once and then loads a scene by name or build index.
 */
#include "shell/scene_loader.h"

#include "platform/device.h"

namespace {

void StartIndicator() {
  engine::Device::SetBusyIndicatorStyle(engine::BusyIndicatorStyle::InvertedSmall);
  engine::Device::StartBusyIndicator();
}

}  // namespace

// Taken by value, so the name outlives the caller's string across the wait.
engine::Routine LoadWithBusyIndicator(std::string sceneName) {
  StartIndicator();
  co_await engine::wait::seconds(0);
  engine::SceneManager::LoadScene(sceneName);
}

engine::Routine LoadWithBusyIndicator(int buildIndex) {
  StartIndicator();
  co_await engine::wait::seconds(0);
  engine::SceneManager::LoadScene(buildIndex);
}
