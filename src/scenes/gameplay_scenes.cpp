/*
 * Assembles the driving scenes: two level modes through one shared builder, and free roam through
 * its own. Each build sets up light, camera and a hidden HUD, adds the result, pause and feedback
 * screens around it, creates every vehicle switched off, and hands the vehicles and controls to
 * the component that governs the run. The HUD controller is the hub the other screens attach to,
 * so it comes before them. Activating it is the last step, when everything it refers to is in
 * place.
 */
#include "scenes/gameplay_scenes.h"

#include <string>
#include <vector>

#include "driving/booster.h"
#include "driving/drivable_vehicle.h"
#include "driving/drive_feedback.h"
#include "driving/drive_readout.h"
#include "driving/free_mode_controller.h"
#include "driving/game_master.h"
#include "driving/ghost.h"
#include "driving/ghost_recorder.h"
#include "driving/hud_menu_controller.h"
#include "driving/light_behavior_auto.h"
#include "driving/nitro_tutorial.h"
#include "driving/player_1.h"
#include "driving/playercontroller.h"
#include "driving/stuck_vehicle_reset.h"
#include "driving/touch_controls_visibility.h"
#include "driving/vehicle_sound.h"
#include "menu/device_prompt_text.h"
#include "menu/menu_manager.h"
#include "platform/audio.h"
#include "platform/render.h"
#include "platform/scene.h"
#include "platform/ui.h"
#include "platform/vehicle_controls.h"
#include "platform/vehicle_physics.h"
#include "progress/data_centre.h"
#include "scenes/free_time_screen.h"
#include "scenes/palette.h"
#include "scenes/pause_screen.h"
#include "scenes/result_screens.h"
#include "scenes/tracks/track_layout.h"
#include "scenes/tracks/track_prefab.h"
#include "scenes/vehicles/vehicle_models.h"
#include "scenes/widget_builders.h"

namespace scenes {
namespace {

using engine::Color;
using engine::GameObject;
using engine::Transform;
using engine::Vector2;
using engine::Vector3;

// The level's time allowance; only the time-up revive and the free-time offer read it.
constexpr float kTotalGameTime = 140.0f;

using widgets::Label;
using widgets::Picture;
using widgets::Stretched;
using widgets::Widget;

// ---- the world around the track

void SetUpEnvironment(const tracks::TrackLook& look) {
  // Held by reference: the assignments change the scene's own settings, and a copy would lose
  // them.
  engine::Environment& env = engine::SceneEnvironment();
  env.ambient = look.ambient;
  env.skyTop = look.skyTop;
  env.skyHorizon = look.skyHorizon;
  env.ground = look.floor;
  env.fog = true;
  env.fogColor = look.fog;
  env.fogStart = look.fogStart;
  env.fogEnd = look.fogEnd;
}

// Returned so that a level mode can attach further behaviour to the same light.
GameObject& SunLight(const tracks::TrackLook& look) {
  GameObject& sun = engine::CreateGameObject("Directional Light");
  sun.transform().SetEulerAngles(look.lightEuler);
  auto* light = sun.AddComponent<engine::Light>();
  light->intensity = look.lightIntensity;
  return sun;
}

// Built before any vehicle exists, so no target is handed to the chase component here.
void ChaseCamera() {
  GameObject& camera = engine::CreateGameObject("Main Camera");
  camera.tag = "MainCamera";
  auto* cam = camera.AddComponent<engine::Camera>();
  cam->fieldOfView = 60.0f;
  cam->farClipPlane = 900.0f;
  camera.AddComponent<engine::VehicleChaseCamera>();
}

// BuildCars indexes the speed and torque tables with the model number. The tables may be longer
// than the list of models, but a model beyond their end would read past them, so that stops the
// build instead.
static_assert(vehicles::kVehicleCount <= static_cast<int>(DataCentre::kVehicles),
              "every vehicle model needs its entry in the per-vehicle tables");

// Every vehicle, hidden, each with the game's driving components and its nitro flame.
std::vector<engine::Ref<GameObject>> BuildCars(const tracks::SpawnPose& at) {
  // Before any part of the run reads which vehicle drives.
  drivable_vehicle::Apply();
  GameObject& group = engine::CreateGameObject("CarsGroup");
  std::vector<engine::Ref<GameObject>> cars;
  // One material shared by every vehicle; changing it at run time would change it for all of them.
  auto touched = std::make_shared<engine::Material>(Color(0.9f, 0.1f, 0.1f));
  for (int i = 0; i < vehicles::kVehicleCount; ++i) {
    GameObject& car = vehicles::BuildVehicle(i, &group.transform());
    car.name = "Cars[" + std::to_string(i) + "]";
    car.transform().SetPosition(at.position);
    car.transform().SetEulerAngles({0, at.heading, 0});
    // A model without the physics component skips the tuning but still gets the driving components
    // below.
    if (auto* vp = car.GetComponent<engine::VehiclePhysics>()) {
      // The garage's upgrades drive from the start, not only after the first boost.
      vp->SetTopSpeed(static_cast<float>(DataCentre::Car_SPEED_ORIGNAL[size_t(i)]));
      vp->SetEngineTorque(static_cast<float>(DataCentre::Car_ACCEL_ORIGNAL[size_t(i)]));
    }
    car.AddComponent<playercontroller>();
    car.AddComponent<StuckVehicleReset>();
    car.AddComponent<VehicleSound>();
    car.AddComponent<Player_1>()->new_mat = touched;
    // Sits 2.4 units towards the car's negative z and is turned half round, so the cone points
    // away from the car instead of through it.
    GameObject& flame = engine::CreateGameObject("NosPartical", &car.transform());
    flame.transform().SetLocalPosition({0, 0.5f, -2.4f});
    flame.transform().SetLocalEulerAngles({0, 180, 0});
    auto* fire = flame.AddComponent<engine::ParticleSystem>();
    // Lifetime and speed set the flame's length: 0.35 * 9 gives about 3 units. With 90 particles a
    // second, some 31 are alive at once, so a longer lifetime makes the flame both longer and
    // denser.
    fire->main.startLifetime = 0.35f;
    fire->main.startSpeed = 9.0f;
    fire->main.startSize = 0.45f;
    fire->main.startColor = Color::Hex(0x3fa9ff);
    // The alpha of 0 lets particles fade out as they turn from blue to orange, rather than pop
    // away at the end of their life.
    fire->endColor = Color(1.0f, 0.45f, 0.1f, 0.0f);
    fire->rateOverTime = 90.0f;
    fire->coneAngle = 12.0f;
    // All vehicles share one spawn pose, so they have to stay hidden until one is chosen; two
    // active at once would stand inside each other.
    car.SetActive(false);
    cars.emplace_back(&car);
  }
  return cars;
}

// ---- the HUD screen and the on-screen driving controls

struct Hud {
  // What BuildHud hands on to the scene builders. The controls are listed apart from the
  // controller because they hang under the canvas next to its screen, not inside it.
  HUDMenuController* controller = nullptr;
  GameObject* controls = nullptr;
  std::vector<engine::Ref<GameObject>> tutorial;
};

engine::Button* StyleButton(const char* name, const char* caption, Transform& parent,
                            Vector2 position, HUDMenuController* hud) {
  GameObject& go = Widget(name, parent, {1, 1}, {170, 110}, position);
  Picture(go, Color(0.1f, 0.12f, 0.16f, 0.75f));
  Label(Stretched("Caption", go.transform()), caption, 26);
  auto* button = go.AddComponent<engine::Button>();
  // The button passes itself along, so one handler can tell which of the style buttons was
  // pressed.
  button->onClick.AddCall(hud, &HUDMenuController::ControllButton_Method, button);
  return button;
}

// Fills hud.tutorial in a fixed order, driving first and nitro second, matching the indices in the
// object names. Both prompts start hidden.
void TutorialPrompts(Hud& hud, Transform& screen) {
  GameObject& drive = Widget("Tutorial_States[0]", screen, {0.5f, 0.5f}, {760, 120}, {0, 200});
  Picture(drive, Color(0, 0, 0, 0.6f));
  DevicePromptText::Attach(
      *Label(Stretched("Text", drive.transform()), "HOLD THE PEDAL TO DRIVE", 40),
      "HOLD {PEDAL} TO DRIVE");
  drive.SetActive(false);
  // The run stands still while this shows: the key is named large enough to read at a
  // glance, and the second line says why the car does not move.
  GameObject& nitro = Widget("Tutorial_States[1]", screen, {0.5f, 0.5f}, {1300, 250}, {0, 120});
  Picture(nitro, Color(0, 0, 0, 0.75f));
  engine::Text* press = Label(Widget("Text", nitro.transform(), {0.5f, 1}, {1240, 130}, {0, -25}),
                              "PRESS NITRO FOR A BOOST!", 68);
  press->color = Color::Hex(0xffc107);
  press->horizontalOverflow = engine::HorizontalWrapMode::Overflow;  // one line, smaller
  // The text naming the key can be longer than the plain one, so best fit may shrink it from 68
  // down to 48. The maximum equals the label's own size, so short texts do not grow.
  press->resizeTextForBestFit = true;
  press->resizeTextMaxSize = 68;
  press->resizeTextMinSize = 48;
  DevicePromptText::Attach(*press, "PRESS {NITRO} FOR A BOOST!");
  Label(Widget("Why", nitro.transform(), {0.5f, 0}, {1240, 60}, {0, 25}),
        "THE CAR WAITS UNTIL YOU DO", 34)
      ->color = Color(1, 1, 1, 0.85f);
  nitro.SetActive(false);
  hud.tutorial = {&drive, &nitro};
}

// The role given to the touch button is what ties a pedal to the vehicle; the caption and colour
// are only looks. Steering arrows are made with it too.
GameObject& Pedal(const char* name, engine::VehicleControl role, Transform& parent, Vector2 anchor,
                  Vector2 size, Vector2 position, const char* caption, Color color) {
  GameObject& go = Widget(name, parent, anchor, size, position);
  Picture(go, color);
  Label(Stretched("Caption", go.transform()), caption, 34);
  go.AddComponent<engine::VehicleTouchButton>(role);
  return go;
}

// Needs the finished gas pedal, because the booster keeps a pointer to it; DrivingControls
// therefore builds the pedals first.
void NitroButton(Transform& controls, GameObject& gasPedal) {
  GameObject& go = Widget("Booster", controls, {1, 0}, {180, 180}, {-330, 330});
  Picture(go, Color::Hex(0x1e88e5), "Knob");
  Label(Stretched("Caption", go.transform()), "NITRO", 34);
  auto* sound = go.AddComponent<engine::AudioSource>();
  sound->clip = engine::clips::Get("Nitro");
  sound->loop = true;
  // Read once while building, so a later change of the sound setting does not reach this source
  // through this line.
  sound->volume = DataCentre::SOUND;
  auto* booster = go.AddComponent<Booster>();
  booster->racer = &gasPedal;

  GameObject& bar = Widget("fillBg", go.transform(), {0.5f, 1}, {220, 34}, {0, 40});
  booster->fillBg = Picture(bar, Color(0, 0, 0, 0.6f));
  // The nitro left shows for the keyboard too, while the touch controls around it hide.
  auto* shown = bar.AddComponent<engine::CanvasGroup>();
  shown->ignoreParentGroups = true;
  shown->blocksRaycasts = false;
  // The bar starts hidden even though its fill below is set to full, so no nitro gauge shows
  // before it is switched on.
  bar.SetActive(false);
  GameObject& fill = Stretched("fillNos", bar.transform());
  auto* image = fill.AddComponent<engine::Image>(Color::Hex(0x29b6f6));
  // The fill amount only crops an image of the Filled type; with Horizontal and Left, 0.5 would
  // show the left half of the bar.
  image->type = engine::ImageType::Filled;
  image->fillMethod = engine::FillMethod::Horizontal;
  image->fillOrigin = engine::fill_origin::Left;
  image->fillAmount = 1.0f;
  booster->fillNos = image;
}

GameObject& DrivingControls(Transform& canvas) {
  GameObject& controls = Stretched("CarControlsHUD", canvas);
  const Color pedal = Color(0.12f, 0.14f, 0.18f, 0.75f);
  GameObject& gas = Pedal("racer", engine::VehicleControl::Gas, controls.transform(), {1, 0},
                          {200, 260}, {-130, 170}, "GAS", Color(0.16f, 0.55f, 0.2f, 0.8f));
  Pedal("BrakePedal", engine::VehicleControl::Brake, controls.transform(), {1, 0}, {180, 200},
        {-360, 130}, "BRAKE", Color(0.6f, 0.15f, 0.12f, 0.8f));
  Pedal("LeftArrow", engine::VehicleControl::Left, controls.transform(), {0, 0}, {190, 190},
        {130, 130}, "<", pedal);
  Pedal("RightArrow", engine::VehicleControl::Right, controls.transform(), {0, 0}, {190, 190},
        {350, 130}, ">", pedal);
  // Placed at x 240, midway between the arrows at 130 and 350, so it overlaps them. Both ways of
  // steering are built, and just one of them can sensibly show at a time.
  GameObject& wheel = Widget("SteeringWheel", controls.transform(), {0, 0}, {320, 320}, {240, 210});
  Picture(wheel, Color(0.9f, 0.9f, 0.95f, 0.8f), "Ring");
  wheel.AddComponent<engine::VehicleSteeringWheel>();
  NitroButton(controls.transform(), gas);
  controls.AddComponent<TouchControlsVisibility>();
  // Hidden until the run shows it; the scene builders pass this object on as CarControlsHUD.
  controls.SetActive(false);
  return controls;
}

// Speed at the top left, the track done under the clock, the best time beside it.
void DriveReadoutWidgets(Transform& screen, int mode, int levelCount) {
  // The component goes on the HUD's own object, which BuildHud has already switched off. Called on
  // an active screen, it could be enabled before the text and image fields below are set.
  auto* readout = screen.gameObject().AddComponent<DriveReadout>();
  readout->mode = mode;
  readout->levelCount = levelCount;
  GameObject& speedBox = Widget("SpeedBox", screen, {0, 1}, {240, 110}, {150, -165});
  Picture(speedBox, Color(0, 0, 0, 0.55f));
  readout->SpeedText =
      Label(Widget("SpeedText", speedBox.transform(), {0, 0.5f}, {130, 110}, {8, 0}), "0", 64,
            engine::TextAnchor::MiddleRight);
  Label(Widget("SpeedUnit", speedBox.transform(), {1, 0.5f}, {80, 110}, {-10, -12}), "KM/H", 24,
        engine::TextAnchor::MiddleLeft);

  GameObject& track = Widget("TrackProgressBar", screen, {0.5f, 1}, {560, 18}, {0, -168});
  Picture(track, Color(0, 0, 0, 0.55f));
  GameObject& fill = Stretched("TrackProgress", track.transform());
  auto* image = fill.AddComponent<engine::Image>(Color::Hex(0xffc107));
  image->type = engine::ImageType::Filled;
  image->fillMethod = engine::FillMethod::Horizontal;
  image->fillOrigin = engine::fill_origin::Left;
  image->fillAmount = 0.0f;
  image->raycastTarget = false;
  readout->TrackProgress = image;
  // The box is kept besides the fill, so that the bar can be hidden as a whole and not just
  // emptied.
  readout->TrackProgressBox = &track;

  GameObject& bestBox = Widget("BestTimeBox", screen, {0.5f, 1}, {250, 60}, {285, -75});
  Picture(bestBox, Color(0, 0, 0, 0.55f));
  readout->BestTimeText = Label(Stretched("BestTimeText", bestBox.transform()), "", 30);
  readout->BestTimeBox = &bestBox;
  // No time is written yet, so the box stays out of sight instead of showing an empty plate.
  bestBox.SetActive(false);
}

// Returns with the screen still switched off. The caller has to attach the other screens and the
// run first and then activate the controller's object, or the HUD never appears.
Hud BuildHud(bool showLevelNumber, int mode, int levelCount) {
  Hud hud;
  GameObject& canvasObject = engine::CreateGameObject("HUDCanvas");
  canvasObject.AddComponent<engine::Canvas>();
  Transform& canvas = canvasObject.transform();

  GameObject& screen = Stretched("HUDMenuController", canvas);
  // Wired while hidden, so that the first OnEnable finds every field set.
  screen.SetActive(false);
  hud.controller = screen.AddComponent<HUDMenuController>();
  HUDMenuController* c = hud.controller;

  GameObject& timeBox = Widget("TimeBox", screen.transform(), {0.5f, 1}, {300, 90}, {0, -60});
  Picture(timeBox, Color(0, 0, 0, 0.55f));
  c->TimeLabel =
      Label(Widget("TimeLabel", timeBox.transform(), {0.5f, 0.5f}, {300, 90}), "00:00", 54);
  // Free roam passes false, and LevelNumberLabel is then left unassigned; code that writes the
  // level number has to allow for that.
  if (showLevelNumber) {
    GameObject& levelBox = Widget("LevelBox", screen.transform(), {0, 1}, {240, 90}, {150, -60});
    Picture(levelBox, Color(0, 0, 0, 0.55f));
    Label(Widget("LevelCaption", levelBox.transform(), {0, 0.5f}, {120, 90}, {15, 0}), "LEVEL", 26);
    c->LevelNumberLabel = Label(
        Widget("LevelNumberLabel", levelBox.transform(), {1, 0.5f}, {95, 90}, {-15, 0}), "1", 44);
  }
  DriveReadoutWidgets(screen.transform(), mode, levelCount);
  // Both style buttons take the same place at the top right, so they are meant to replace each
  // other; nothing here decides which one shows.
  c->steeringbtn = StyleButton("SteeringBtn", "WHEEL", screen.transform(), {-110, -70}, c);
  c->ArrowBtn = StyleButton("ArrowBtn", "ARROWS", screen.transform(), {-110, -70}, c);
  auto* sound = screen.AddComponent<engine::AudioSource>();
  sound->clip = engine::clips::Get("LevelComplete1");
  c->LevelCompleteSound = sound;
  // Clips that cannot be found are skipped, so the list may hold fewer than three entries, or
  // none, and an index need not match the number in the clip's name.
  for (const char* clip : {"LevelComplete1", "LevelComplete2", "LevelComplete3"})
    if (auto ref = engine::clips::Get(clip)) c->LevelCompleteClip.push_back(ref);
  TutorialPrompts(hud, screen.transform());

  // Built under the canvas rather than under the HUD screen, so hiding that screen leaves the
  // controls as they are.
  hud.controls = &DrivingControls(canvas);
  return hud;
}

// ---- the start, the wreck and the reset hint, above the HUD and the result screens

// Above the result screens (the revive offer the wreck's banner fades over), below the
// engine's overlays.
constexpr int kFeedbackCanvasOrder = 25;

// A large word at `position` from the centre; on a dark strip `plate` high when given.
engine::CanvasGroup& Banner(const char* name, Transform& canvas, const char* text, int size,
                            Color color, Vector2 position, float plate = 0) {
  // The box is 1.4 times the font size high, room for one line: 308 units for size 220, 168 for
  // size 120.
  GameObject& go = Widget(name, canvas, {0.5f, 0.5f}, {1400, size * 1.4f}, position);
  if (plate > 0) {
    GameObject& strip = Widget("Plate", go.transform(), {0.5f, 0.5f}, {1000, plate});
    Picture(strip, Color(0, 0, 0, 0.6f))->raycastTarget = false;
  }
  engine::Text* label = Label(Stretched("Text", go.transform()), text, size);
  label->color = color;
  auto* group = go.AddComponent<engine::CanvasGroup>();
  // A banner can lie over buttons, so its group lets taps through to them. The group is also what
  // is returned, which gives the caller a single alpha for the word and its strip.
  group->blocksRaycasts = false;
  group->interactable = false;
  go.SetActive(false);
  return *group;
}

// A menu coordinator for a scene started on its own; the persistent one wins otherwise.
MenuManager* LocalMenuManager(HUDMenuController* hud) {
  auto* manager = engine::CreateGameObject("MenuManager").AddComponent<MenuManager>();
  // The HUD starts both as the top screen and as the one registered menu. Screens that open over
  // it are added afterwards, as BuildFreeTimeScreen does with the returned manager.
  manager->TopStack = hud;
  manager->MenuControllers = {hud};
  return manager;
}

// The best run's ghost: the vehicles' parts only, no physics.
void BuildGhost(int mode) {
  auto* ghost = engine::CreateGameObject("Ghost").AddComponent<Ghost>();
  ghost->mode = mode;
  // A callback instead of a finished model, so the vehicle can be picked when the ghost needs one.
  // It captures nothing, so it stays valid after this function returns.
  ghost->Model = [](int index, Transform* parent) -> GameObject& {
    return vehicles::BuildVehicle(index, parent, false);
  };
}

// Any mode other than 2 gets the level count of mode 1. The HUD comes first because the screens
// attach to it, and the result screens come before the free-time offer, which reads the
// level-failed screen from the HUD.
void BuildLevelScene(int mode) {
  const tracks::TrackLook look = tracks::LookFor(mode);
  SetUpEnvironment(look);
  GameObject& sun = SunLight(look);
  if (mode == 2) {
    // The canyon's evening light breathes slowly.
    auto* glow = sun.AddComponent<LightBehaviorAuto>();
    // The first and last keys are both 0.75 with a dip to 0.6 between them, so a repeat of the
    // curve joins without a jump in brightness.
    glow->LightCurve.keys = {{0, 0.75f}, {0.5f, 0.6f}, {1, 0.75f}};
    glow->GraphScaleX = 8.0f;
    glow->GraphScaleY = 1.0f;
  }
  ChaseCamera();

  int levels = mode == 2 ? tracks::kMode2Levels : tracks::kMode1Levels;
  Hud hud = BuildHud(true, mode, levels);
  BuildResultScreens(*hud.controller, true);
  MenuManager* menus = LocalMenuManager(hud.controller);
  // The HUD screen's parent is its canvas, so the offer becomes a sibling of the HUD and not part
  // of it.
  if (Transform* canvas = hud.controller->transform().parent())
    BuildFreeTimeScreen(*canvas, *hud.controller, menus);
  BuildPauseScreen(*hud.controller);
  BuildDriveFeedback();
  // An empty pose, since no track is laid out in this function and no spawn point is known yet;
  // free roam passes its map's own.
  auto cars = BuildCars({});

  GameObject& runObject = engine::CreateGameObject("GameMaster");
  auto* run = runObject.AddComponent<GameMaster>();
  run->Cars = cars;
  // Tracks are numbered from 0 within the mode, and the list's length matches the level count
  // given to the HUD's readout.
  for (int i = 0; i < levels; ++i) run->LevelTracks.push_back(tracks::TrackPrefab(mode, i));
  run->CarControlsHUD = hud.controls;
  run->Tutorial_States = hud.tutorial;
  run->hudmenuController = hud.controller;
  run->totalGameTime = kTotalGameTime;
  // Starts equal to the total, so the run begins with its whole allowance left.
  run->currentGameTime = kTotalGameTime;
  runObject.AddComponent<NitroTutorial>();
  runObject.AddComponent<GhostRecorder>()->mode = mode;
  BuildGhost(mode);

  // Has to stay last: this is the HUD's first activation, and the run, the result screens and the
  // pause screen must exist by then.
  hud.controller->gameObject().SetActive(true);
}

}  // namespace

void BuildDriveFeedback() {
  Transform& canvas = widgets::ScreenCanvas("DriveFeedbackCanvas", nullptr, kFeedbackCanvasOrder);
  auto* feedback = canvas.gameObject().AddComponent<DriveFeedback>();
  // No strip height is passed, so this word stands without a dark plate, unlike the one below.
  feedback->GoBanner = &Banner("GoBanner", canvas, "GO!", 220, palette::kGold, {0, 60});
  // High up, over the HUD's progress bar and clear of the revive panel that comes under it.
  feedback->WreckedBanner =
      &Banner("WreckedBanner", canvas, "WRECKED", 120, Color::Hex(0xff5a4a), {0, 370}, 120);
  GameObject& hint = Widget("ResetHint", canvas, {0.5f, 0.5f}, {640, 90}, {0, -160});
  engine::Image* plate = Picture(hint, Color(0, 0, 0, 0.6f));
  // The hint appears while driving, so its plate must not swallow taps meant for the controls.
  plate->raycastTarget = false;
  Label(Stretched("Text", hint.transform()), "PRESS R TO RESET", 44);
  hint.SetActive(false);
  feedback->ResetHint = &hint;
  auto* crash = canvas.gameObject().AddComponent<engine::AudioSource>();
  crash->clip = engine::clips::Get("Crash");
  feedback->CrashSound = crash;
}

void BuildGamePlay01() { BuildLevelScene(1); }
void BuildGamePlay02() { BuildLevelScene(2); }

void BuildFreeRoam() {
  // Unlike the levels, the map is laid out right here. Look, ground and spawn pose come from this
  // one object, so the vehicles' start always fits the map that was built.
  tracks::TrackLayout map = tracks::GenerateFreeRoam();
  SetUpEnvironment(map.look);
  SunLight(map.look);
  ChaseCamera();
  tracks::BuildLayout(map, "FreeRoamMap");

  // No level number, and mode and level count are both 0, as free roam has no levels to count.
  Hud hud = BuildHud(false, 0, 0);
  BuildResultScreens(*hud.controller, false);
  // The returned manager is not needed: this scene builds no free-time offer to register with it.
  LocalMenuManager(hud.controller);
  BuildPauseScreen(*hud.controller);
  BuildDriveFeedback();
  auto cars = BuildCars(map.spawn);

  // Takes the place GameMaster has in a level, with the same vehicles, controls and HUD but no
  // tracks or time allowance.
  auto* free = engine::CreateGameObject("freemodeController").AddComponent<freemodeController>();
  free->Cars = cars;
  free->CarControlsHUD = hud.controls;
  free->hudmenuController = hud.controller;

  hud.controller->gameObject().SetActive(true);
}

}  // namespace scenes
