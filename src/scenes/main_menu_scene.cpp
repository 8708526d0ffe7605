#include "scenes/main_menu_scene.h"

#include "platform/scene.h"
#include "shell/game_manager.h"
#include "shell/loading_disabler.h"
#include "shell/loading_script.h"
#include "shell/main_menu_controller.h"
#include "shell/menu_manager.h"

namespace scenes {
namespace {

constexpr float kSwitchMenuDelay = 0.25f;

}  // namespace

void BuildMainMenuScene() {
  // The menu coordinator keeps its tree across scene loads, so the loading screen and the
  // main-menu marker under it serve every later scene too. A copy built by a later visit
  // to this scene removes itself with its tree.
  engine::GameObject& managerObject = engine::CreateGameObject("MenuManager");
  auto* manager = managerObject.AddComponent<MenuManager>();

  engine::GameObject& loadingObject =
      engine::CreateGameObject("LoadingScreen", &managerObject.transform());
  auto* loading = loadingObject.AddComponent<LoadingScript>();
  loadingObject.SetActive(false);

  engine::GameObject& marker = engine::CreateGameObject("Loading", &managerObject.transform());
  managerObject.AddComponent<LoadingDisabler>()->Loading = &marker;

  engine::CreateGameObject("GameManager").AddComponent<GameManager>();

  engine::GameObject& mainMenuObject = engine::CreateGameObject("MainMenuController");
  auto* mainMenu = mainMenuObject.AddComponent<MainMenuController>();

  manager->MenuControllers = {mainMenu};
  manager->LoadingScreen = loading;
  manager->SwitchMenuDelay = kSwitchMenuDelay;
  manager->TopStack = mainMenu;
}

}  // namespace scenes
