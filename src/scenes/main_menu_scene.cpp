#include "scenes/main_menu_scene.h"

#include <algorithm>

#include "garage/vehical_selection_controller.h"
#include "menu/game_manager.h"
#include "menu/loading_disabler.h"
#include "menu/loading_script.h"
#include "menu/menu_manager.h"
#include "platform/render.h"
#include "platform/scene.h"
#include "platform/ui.h"
#include "progress/data_centre.h"
#include "rewards/daily_reward_controller.h"
#include "scenes/daily_reward_screen.h"
#include "scenes/garage_screen.h"
#include "scenes/level_grid_screen.h"
#include "scenes/loading_screen.h"
#include "scenes/main_menu_screen.h"
#include "scenes/mode_screen.h"
#include "scenes/vehicles/vehicle_models.h"
#include "scenes/widget_builders.h"
#include "selection/evirement_selection.h"
#include "selection/level_selection_controller.h"
#include "services/gpg_enabler.h"
#include "shell/main_menu_controller.h"
#include "shell/showroom_turntable.h"

namespace scenes {
namespace {

constexpr float kSwitchMenuDelay = 0.25f;

using engine::Color;
using engine::GameObject;

// The showroom behind the menu: sky, sun, a floor and the chosen vehicle on a turntable.
engine::Transform& Showroom() {
  engine::Environment& env = engine::SceneEnvironment();
  env.skyTop = Color::Hex(0x1d3b6e);
  env.skyHorizon = Color::Hex(0xf2b880);
  env.fogColor = Color::Hex(0xf2b880);
  env.fogStart = 30.0f;
  env.fogEnd = 160.0f;

  GameObject& sun = engine::CreateGameObject("Directional Light");
  sun.transform().SetEulerAngles({40, -30, 0});
  sun.AddComponent<engine::Light>()->intensity = 1.1f;

  GameObject& camera = engine::CreateGameObject("Main Camera");
  camera.tag = "MainCamera";
  camera.AddComponent<engine::Camera>()->fieldOfView = 45.0f;
  camera.transform().SetPosition({0.0f, 2.4f, -8.5f});
  camera.transform().LookAt({-2.6f, 0.9f, 0.0f});

  GameObject& floor = engine::CreateGameObject("Floor");
  floor.AddComponent<engine::MeshRenderer>(
      engine::meshes::Plane(200, 200, 40),
      std::make_shared<engine::Material>(Color::Hex(0x3a3f4b), engine::ProceduralTexture::Checker));
  GameObject& plinth = engine::CreateGameObject("Plinth");
  plinth.transform().SetPosition({0, 0.05f, 0});
  plinth.AddComponent<engine::MeshRenderer>(
      engine::meshes::Cylinder(3.2f, 0.1f, 48),
      std::make_shared<engine::Material>(Color::Hex(0x8d95a3)));

  GameObject& turntable = engine::CreateGameObject("Turntable");
  turntable.transform().SetPosition({0, 0.1f, 0});
  turntable.AddComponent<ShowroomTurntable>();
  return turntable.transform();
}

// The vehicle the player drives last stands on the turntable.
void ShowSelectedVehicle(engine::Transform& turntable) {
  int vehicle = std::clamp(DataCentre::SelectedVehicle, 0, vehicles::kVehicleCount - 1);
  if (engine::Prefab model = vehicles::VehiclePrefab(vehicle, false))
    engine::Instantiate(model, &turntable);
}

// The forward switches of the front screens, and their back buttons.
void WireFrontScreens(const MainMenuScreen& mainMenu, const ModeScreen& modes,
                      const LevelGridScreen& levels, DailyRewardController* dailyReward,
                      VehicalSelectionController* garage) {
  auto forward = [](engine::Button* button, IMenuController* from, IMenuController* to) {
    if (!button || !from || !to) return;
    bool known = false;
    for (const auto& legal : from->LegalMenus) known = known || legal == to;
    if (!known) from->LegalMenus.emplace_back(to);
    button->onClick.AddCall(from, &IMenuController::SwitchNextMenu,
                            engine::Ref<IMenuController>(to));
  };
  auto back = [](engine::Button* button, IMenuController* from) {
    if (button && from) button->onClick.AddCall(from, &IMenuController::SwitchPreviousMenu);
  };
  forward(mainMenu.start, mainMenu.controller, modes.controller);
  forward(mainMenu.dailyReward, mainMenu.controller, dailyReward);
  // The garage as a shop from the main menu, and with its play button from a level button.
  forward(mainMenu.garage, mainMenu.controller, garage);
  for (engine::Button* level : levels.mode1) forward(level, levels.controller, garage);
  for (engine::Button* level : levels.mode2) forward(level, levels.controller, garage);
  // The mode cards also run the main menu's choice of a mode, which asks for sequence 0.
  if (mainMenu.controller) {
    if (modes.mode1)
      modes.mode1->onClick.AddCall(mainMenu.controller, &MainMenuController::Environment01);
    if (modes.mode2)
      modes.mode2->onClick.AddCall(mainMenu.controller, &MainMenuController::Environment02);
  }
  forward(modes.mode1, modes.controller, levels.controller);
  forward(modes.mode2, modes.controller, levels.controller);
  back(modes.back, modes.controller);
  back(levels.back, levels.controller);
}

// A run's NEXT asks for the level grid: the scene opens on it, with the mode screen and the
// main menu behind it as if the player had come that way, and the next level selected.
void OpenRequestedScreen(MenuManager& sceneCopy, const MainMenuScreen& mainMenu,
                         const ModeScreen& modes, const LevelGridScreen& levels) {
  MenuManager* run = MenuManager::Instance();
  if (!run || !levels.controller || !mainMenu.controller || !modes.controller) return;
  if (!run->TakeOpeningScreen(levels.controller->gameObject().name)) return;
  mainMenu.controller->Deactivate();
  modes.controller->setPreviousMenu(mainMenu.controller);
  levels.controller->setPreviousMenu(modes.controller);
  sceneCopy.TopStack = levels.controller;
  run->TopStack = levels.controller;
  levels.controller->Activate();
  levels.controller->SelectNextLevel();
}

}  // namespace

void BuildMainMenuScene() {
  // The menu coordinator keeps its tree across scene loads, so the loading screen and the
  // main-menu marker under it serve every later scene too. A copy built by a later visit
  // to this scene removes itself with its tree.
  engine::GameObject& managerObject = engine::CreateGameObject("MenuManager");
  auto* manager = managerObject.AddComponent<MenuManager>();

  LoadingScreenParts loadingParts = BuildLoadingScreen(managerObject.transform());
  LoadingScript* loading = loadingParts.screen;
  managerObject.AddComponent<LoadingDisabler>()->Loading = loadingParts.marker;

  engine::CreateGameObject("GameManager").AddComponent<GameManager>();
  // Signs in when the menu first runs for a player who signed in before; the sign-in
  // button, when the menu has one, calls its handler.
  engine::CreateGameObject("GPGEnabler").AddComponent<GPGEnabler>();

  ShowSelectedVehicle(Showroom());
  MainMenuScreen mainMenu = BuildMainMenuScreen();
  ModeScreen modes = BuildModeScreen();
  LevelGridScreen levels = BuildLevelGridScreen();

  DailyRewardController* dailyReward = BuildDailyRewardScreen();
  VehicalSelectionController* garage = BuildGarageScreen();
  WireFrontScreens(mainMenu, modes, levels, dailyReward, garage);

  manager->MenuControllers = {mainMenu.controller, modes.controller, levels.controller, dailyReward,
                              garage};
  manager->LoadingScreen = loading;
  manager->SwitchMenuDelay = kSwitchMenuDelay;
  manager->TopStack = mainMenu.controller;
  OpenRequestedScreen(*manager, mainMenu, modes, levels);
}

}  // namespace scenes
