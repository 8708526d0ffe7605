#include "scenes/main_menu_scene.h"

#include "driving/rotator.h"
#include "garage/vehical_selection_controller.h"
#include "platform/render.h"
#include "platform/scene.h"
#include "platform/ui.h"
#include "progress/data_centre.h"
#include "scenes/garage_screen.h"
#include "scenes/loading_screen.h"
#include "rewards/daily_reward_controller.h"
#include "scenes/daily_reward_screen.h"
#include "scenes/vehicles/vehicle_models.h"
#include "scenes/widget_builders.h"
#include "services/gpg_enabler.h"
#include "shell/game_manager.h"
#include "shell/loading_disabler.h"
#include "shell/loading_script.h"
#include "shell/main_menu_controller.h"
#include "shell/menu_manager.h"
#include "shell/quick_start_menu.h"

namespace scenes {
namespace {

constexpr float kSwitchMenuDelay = 0.25f;

using engine::Color;
using engine::GameObject;
using engine::Vector2;
using widgets::Label;
using widgets::Picture;
using widgets::Stretched;
using widgets::Widget;

// The showroom behind the menu: sky, sun, a floor and the chosen vehicle on a turntable,
// which belongs to the menu's screen and hides with it.
engine::Transform& Showroom(GameObject& screen) {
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
  plinth.AddComponent<engine::MeshRenderer>(engine::meshes::Cylinder(3.2f, 0.1f, 48),
                                            std::make_shared<engine::Material>(Color::Hex(0x8d95a3)));

  GameObject& turntable = engine::CreateGameObject("Turntable", &screen.transform());
  turntable.transform().SetPosition({0, 0.1f, 0});
  auto* spin = turntable.AddComponent<Rotator>();
  spin->Speed = 1.0f;
  spin->direction = {0, 18, 0};
  return turntable.transform();
}

using widgets::MenuButton;

// The main menu's screen: the title, the balance, and the quick start's choices; play and
// the garage button lead on to the garage.
void MainMenuView(GameObject& screen, engine::Transform& turntable, IMenuController& menu,
                  VehicalSelectionController& garage) {
  GameObject& canvasObject = engine::CreateGameObject("MainMenuCanvas", &screen.transform());
  canvasObject.AddComponent<engine::Canvas>();
  canvasObject.AddComponent<engine::RectTransform>()->Stretch();
  engine::Transform& ui = canvasObject.transform();
  auto* quick = screen.AddComponent<QuickStartMenu>();
  quick->Turntable = &turntable;
  static_assert(vehicles::kVehicleCount == static_cast<int>(DataCentre::kVehicles),
                "one vehicle model for each vehicle the progress record keeps");
  for (int i = 0; i < vehicles::kVehicleCount; ++i) {
    quick->VehicleNames.push_back(vehicles::VehicleName(i));
    quick->VehicleModels.push_back(vehicles::VehiclePrefab(i, false));
  }

  GameObject& title = Widget("Title", ui, {0, 1}, {1100, 200}, {90, -60});
  Label(title, "GEARLINE", 150, engine::TextAnchor::MiddleLeft);
  quick->CoinsLabel = Label(Widget("CoinsLabel", ui, {1, 1}, {700, 90}, {-70, -80}), "", 40,
                            engine::TextAnchor::MiddleRight);

  const Color panel(0.06f, 0.08f, 0.12f, 0.72f);
  GameObject& choices = Widget("QuickStart", ui, {0, 0.5f}, {760, 560}, {90, -60});
  Picture(choices, panel);
  engine::Transform& c = choices.transform();
  struct Row {
    const char* name;
    float y;
    engine::Ref<engine::Text>* label;
    void (QuickStartMenu::*previous)();
    void (QuickStartMenu::*next)();
  };
  const Row rows[] = {
      {"ModeLabel", 200, &quick->ModeLabel, &QuickStartMenu::NextMode, &QuickStartMenu::NextMode},
      {"LevelLabel", 60, &quick->LevelLabel, &QuickStartMenu::PreviousLevel,
       &QuickStartMenu::NextLevel},
  };
  const Color arrow(0.2f, 0.24f, 0.32f, 0.95f);
  for (const Row& row : rows) {
    *row.label = Label(Widget(row.name, c, {0.5f, 0.5f}, {440, 100}, {0, row.y}), "", 44);
    std::string base = std::string(row.name).substr(0, std::string(row.name).size() - 5);
    MenuButton("Previous" + base, "<", c, {0.5f, 0.5f}, {100, 100}, {-300, row.y}, arrow, 54)
        ->onClick.AddCall(quick, row.previous);
    MenuButton("Next" + base, ">", c, {0.5f, 0.5f}, {100, 100}, {300, row.y}, arrow, 54)
        ->onClick.AddCall(quick, row.next);
  }
  engine::Ref<IMenuController> toGarage(&garage);
  engine::Button* play = MenuButton("PlayButton", "PLAY", c, {0.5f, 0.5f}, {600, 130},
                                    {0, -80}, Color::Hex(0x2e9d4f));
  play->onClick.AddCall(quick, &QuickStartMenu::Play);
  play->onClick.AddCall(&menu, &IMenuController::SwitchNextMenu, toGarage);
  engine::Button* shop = MenuButton("Garage_btnClik", "GARAGE", c, {0.5f, 0.5f}, {600, 110},
                                    {0, -210}, Color::Hex(0xe08a1e));
  shop->onClick.AddCall(quick, &QuickStartMenu::Garage_btnClik);
  shop->onClick.AddCall(&menu, &IMenuController::SwitchNextMenu, toGarage);
  MenuButton("QuitButton", "QUIT", ui, {0, 0}, {260, 100}, {190, 90}, Color(0.55f, 0.16f, 0.16f, 0.9f),
             36)
      ->onClick.AddCall(quick, &QuickStartMenu::Quit);
  Label(Widget("Hint", ui, {1, 0}, {1000, 80}, {-70, 60}),
        "ARROWS / WASD DRIVE   SPACE NITRO   F11 FULL SCREEN", 26,
        engine::TextAnchor::MiddleRight)
      ->color = Color(1, 1, 1, 0.75f);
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

  engine::GameObject& mainMenuObject = engine::CreateGameObject("MainMenuController");
  auto* mainMenu = mainMenuObject.AddComponent<MainMenuController>();
  VehicalSelectionController* garage = BuildGarageScreen();
  MainMenuView(mainMenuObject, Showroom(mainMenuObject), *mainMenu, *garage);
  mainMenu->LegalMenus = {garage};

  DailyRewardController* dailyReward = BuildDailyRewardScreen();
  mainMenu->LegalMenus.push_back(dailyReward);
  if (engine::Transform* canvas = mainMenuObject.transform().Find("MainMenuCanvas"))
    AddDailyRewardButton(*canvas, *mainMenu, *dailyReward);

  manager->MenuControllers = {mainMenu, dailyReward, garage};
  manager->LoadingScreen = loading;
  manager->SwitchMenuDelay = kSwitchMenuDelay;
  manager->TopStack = mainMenu;
}

}  // namespace scenes
