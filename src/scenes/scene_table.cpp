/*
 * Hands the scene manager one builder function per scene name; the position of a call sets the
 * scene's build index, so moving or inserting one renumbers those after it.
 */
#include "scenes/scene_table.h"

#include "platform/scene.h"
#include "scenes/gameplay_scenes.h"
#include "scenes/main_menu_scene.h"
#include "scenes/startup_scene.h"

namespace scenes {

void RegisterScenes() {
  using engine::SceneManager;
  SceneManager::AddScene("Startup", BuildStartupScene);
  SceneManager::AddScene("GamePlay01", BuildGamePlay01);
  SceneManager::AddScene("GamePlay02", BuildGamePlay02);
  SceneManager::AddScene("MainMenu", BuildMainMenuScene);
  SceneManager::AddScene("FreeRoam", BuildFreeRoam);
}

}  // namespace scenes
