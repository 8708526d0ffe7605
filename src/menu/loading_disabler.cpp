/*
 * Polls the active scene's name, so no load event is needed.
 */
#include "menu/loading_disabler.h"

void LoadingDisabler::Update() {
  sceneName = engine::SceneManager::GetActiveSceneName();
  if (Loading) Loading->SetActive(sceneName == "MainMenu");
}
