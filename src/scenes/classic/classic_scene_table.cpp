/*
 * Fills the scene manager's build list by pairing each classic scene name with the function that
 * builds it. No scene is built at this point.
 */
#include "scenes/classic/classic_scene_table.h"

#include "platform/scene.h"

namespace scenes::classic {

void RegisterClassicScenes() {
  using engine::SceneManager;
  // Order matters: each position is a build index, so an insertion shifts all later scenes.
  SceneManager::AddScene(kStartup, BuildClassicStartup);
  SceneManager::AddScene(kSimpleLevel, BuildSimpleLevel);
  SceneManager::AddScene(kMenu, BuildMenu);
  SceneManager::AddScene(kSimpleLevelSelect, BuildSimpleLevelSelect);
  SceneManager::AddScene(kLevelSelection, BuildLevelSelection);
  SceneManager::AddScene(kWeaponSelection, BuildWeaponSelection);
  SceneManager::AddScene(kAnimalSelection, BuildAnimalSelection);
  SceneManager::AddScene(kDayLevelSelection, BuildDayLevelSelection);
  SceneManager::AddScene(kNightLevelSelection, BuildNightLevelSelection);
}

}  // namespace scenes::classic
