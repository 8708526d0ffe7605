/*
 * Loads the saved progress, requests the main menu and keeps the device awake.
 */
#include "shell/splash_script.h"

#include "platform/device.h"
#include "platform/log.h"
#include "progress/data_centre.h"

void SplashScript::Start() {
  engine::Log::Info("Application Patg= ", engine::Device::DataDirectory());
  // Must come before the menu is requested, as its quick start reads these fields.
  DataCentre::Load();
  engine::SceneManager::LoadSceneAsync("MainMenu");
  StartCoroutine(LoadMainMenuAgain());
  engine::Device::SetKeepAwake(true);
}

engine::Routine SplashScript::LoadMainMenuAgain() {
  co_await engine::wait::realtime(kFallbackDelay);
  engine::SceneManager::LoadSceneAsync("MainMenu");
}
