/*
 * Turns the panel's buttons into scene loads: Menu, Restart and Next each start Load as a
 * coroutine, which passes the name to the shared loader with the busy indicator. Next and Update
 * both depend on the stored "Level".
 */
#include "shell/game_over_script.h"

#include "menu/scene_loader.h"
#include "platform/device.h"
#include "platform/prefs_store.h"
#include "services/store_links.h"

using engine::PrefsStore;

GameOverScript::GameOverScript() {
  Expose("Menu", &GameOverScript::Menu);
  Expose("Restart", &GameOverScript::Restart);
  Expose("Next", &GameOverScript::Next);
  Expose("Rate", &GameOverScript::Rate);
}

void GameOverScript::Start() { engine::Device::SetKeepAwake(true); }

void GameOverScript::Update() {
  // Checked every frame, so a "Next" object that turns up after the panel is hidden too.
  const int level = PrefsStore::GetInt("Level");
  if (level != 6 && level != 12) return;
  if (engine::GameObject* next = engine::GameObject::FindWithTag("Next")) next->SetActive(false);
}

void GameOverScript::Menu() { StartCoroutine(Load("Menu")); }

// Nothing writes "Restart": with the key empty the loader finds no scene, logs and stops
// its indicator.
void GameOverScript::Restart() { StartCoroutine(Load(PrefsStore::GetString("Restart"))); }

std::string GameOverScript::NextSceneFor(int level) {
  if (level >= 1 && level <= 6) return "DayLevelSelection";
  if (level >= 7 && level <= 12) return "NightLevelSelection";
  return {};
}

void GameOverScript::Next() {
  const std::string scene = NextSceneFor(PrefsStore::GetInt("Level"));
  // A level outside 1 to 12, such as 13, yields an empty name, and the press then does nothing.
  if (!scene.empty()) StartCoroutine(Load(scene));
}

void GameOverScript::Rate() { engine::Device::OpenURL(StoreLinks::OtherApp(1)); }

// Hands back the loader's own routine without awaiting it, so this is a plain function, not a
// second coroutine.
engine::Routine GameOverScript::Load(std::string levelName) {
  return LoadWithBusyIndicator(std::move(levelName));
}

engine::Routine GameOverScript::Load1(int levelName) { return LoadWithBusyIndicator(levelName); }
