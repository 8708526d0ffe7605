// The simple scene set: its level select ("SimpleLevelSelect") and its level scene
// ("SimpleLevel", build index 1). A level is a walled road with cones and a finish gate;
// the bus wins at the gate and loses on touching a wall or a cone.

#include <string>

#include "driving/autopilot_route.h"
#include "platform/physics.h"
#include "platform/prefs_store.h"
#include "platform/render.h"
#include "platform/scene.h"
#include "platform/ui.h"
#include "platform/vehicle_physics.h"
#include "scenes/classic/classic_scene_table.h"
#include "scenes/classic/classic_widgets.h"
#include "scenes/classic/simple_level_end.h"
#include "scenes/palette.h"
#include "scenes/vehicles/vehicle_models.h"
#include "scenes/widget_builders.h"
#include "shell/game_manager1.h"
#include "shell/game_over_script.h"
#include "shell/level.h"
#include "shell/level_load.h"

namespace scenes::classic {

using engine::Color;
using engine::GameObject;
using engine::Transform;
using engine::Vector2;
using engine::Vector3;
using widgets::Picture;
using widgets::Stretched;
using widgets::Widget;

namespace {

constexpr int kLevels = 12;
constexpr float kRoadWidth = 12.0f;
// The walls are 0.6 thick, so their inner faces stand at 6.7, which is 0.7 beyond the road's edge
// at 6.
constexpr float kWallX = 7.0f;

// GameManager1::HomeButton is bound to a build index, so the menu's index is looked up by name and
// follows any change in the scene table.
int MenuIndex() { return engine::SceneManager::BuildIndexOf(kMenu); }

}  // namespace

void SimpleLevelEnd::OnTriggerEnter(engine::Collider& other) {
  if (other.gameObject().CompareTag("Finish")) End(true);
}

// A collision may come without a game object, so that is checked before the tag. Contact with
// anything not tagged "gameover", such as the ground or a gate post, has no effect.
void SimpleLevelEnd::OnCollisionEnter(engine::Collision& collision) {
  if (collision.gameObject && collision.gameObject->CompareTag("gameover")) End(false);
}

// Both contact callbacks end here, and the first one to arrive decides the result. The flag is set
// before anything else, so a bus that passes the gate and then scrapes a wall keeps its win.
void SimpleLevelEnd::End(bool won) {
  if (ended_) return;
  ended_ = true;
  if (auto* vehicle = gameObject().GetComponent<engine::VehiclePhysics>()) vehicle->KillEngine();
  GameManager1* manager = GameManager1::gm.Get();
  // Without a manager the run still counts as ended and the engine stays off, but no result is
  // reported.
  if (!manager) return;
  if (won) {
    manager->OnGameSuccess();
  } else {
    manager->OnGameOver();
  }
}

void BuildSimpleLevelSelect() {
  SkyCamera(Color::Hex(0x22426e), Color::Hex(0xe7b57e));
  GameObject& selectObject = engine::CreateGameObject("LevelLoad");
  auto* select = selectObject.AddComponent<LevelLoad>();
  Transform& ui = ScreenCanvas("Canvas", &selectObject.transform());
  Title(ui, "LEVELS");
  GameObject& panel = Widget("Panel", ui, {0.5f, 0.5f}, {1380, 600}, {0, -20});
  Picture(panel, kPanel);
  for (int i = 0; i < kLevels; ++i) {
    // Six tiles to a row, centred on the panel. For i = 7 the column is 1 and the row 1, giving x
    // = (1 - 2.5) * 215 = -322.5 and y = 125 - 250 = -125.
    const int column = i % 6, row = i / 6;
    const Vector2 at{(column - 2.5f) * 215.0f, 125.0f - row * 250.0f};
    // Day levels 1 to 6 on top, night levels 7 to 12 below.
    const Color tile = row == 0 ? Color::Hex(0xf0a020) : Color::Hex(0x4a56b8);
    engine::Button* button =
        CaptionButton("Level" + std::to_string(i + 1), std::to_string(i + 1), panel.transform(),
                      {0.5f, 0.5f}, {185, 200}, at, tile, 72);
    // The bound argument counts from 0 while the caption counts from 1, so the button marked "7"
    // passes 6. The lock list uses the same zero-based index.
    button->onClick.AddCall(select, &LevelLoad::LevelSelection, i);
    // A locked level takes no click: the veil covers its button.
    select->locks.emplace_back(
        &LockBadge("locks[" + std::to_string(i) + "]", button->transform(), false));
  }
  SceneButton("Back", "BACK", kMenu, ui, {0, 0}, {300, 110}, {190, 90}, kSlate);
}

namespace {

// Each call creates a new material. Callers that want several objects to share one, such as the
// two walls, keep the returned reference and pass it on.
engine::MaterialRef Paint(Color c, engine::ProceduralTexture t = engine::ProceduralTexture::None) {
  return std::make_shared<engine::Material>(c, t);
}

// Mesh and collider get the same size, so what the player sees is what the bus hits. The tag gives
// the block its meaning: "gameover" makes contact lose the level, and a null tag leaves a plain
// solid obstacle.
GameObject& Block(const std::string& name, Transform& parent, Vector3 at, Vector3 size,
                  const engine::MaterialRef& look, const char* tag = nullptr) {
  GameObject& go = engine::CreateGameObject(name, &parent);
  go.transform().SetLocalPosition(at);
  go.AddComponent<engine::MeshRenderer>(engine::meshes::Box(size), look);
  go.AddComponent<engine::BoxCollider>()->SetSize(size);
  if (tag) go.tag = tag;
  return go;
}

// Level i: a road that grows longer with each level, walls both sides, cones that close in
// from the edges, and the finish gate at its end.
GameObject& LevelObject(int i, Transform& parent) {
  GameObject& level = engine::CreateGameObject("levels[" + std::to_string(i) + "]", &parent);
  Transform& t = level.transform();
  // The gate's distance from the level's origin: 90 for i = 0 and 90 + 15 * 11 = 255 for i = 11.
  const float length = 90.0f + 15.0f * static_cast<float>(i);
  const bool night = i >= 6;
  // The road is only a picture and has no collider; the bus drives on the ground's box. It lies
  // 0.01 above the ground so that the two surfaces don't flicker through each other. Like the
  // walls, it runs from 15 before the origin to 15 past the gate.
  GameObject& road = engine::CreateGameObject("Road", &t);
  road.transform().SetLocalPosition({0, 0.01f, length / 2});
  road.AddComponent<engine::MeshRenderer>(
      engine::meshes::Plane(kRoadWidth, length + 30, length / 6),
      Paint(night ? Color::Hex(0x2b2f3a) : Color::Hex(0x4a4f5a),
            engine::ProceduralTexture::Asphalt));
  const auto wallLook = Paint(night ? Color::Hex(0x8a2be2) : Color::Hex(0xd23c3c),
                              engine::ProceduralTexture::Stripes);
  for (int side = -1; side <= 1; side += 2)
    Block(side < 0 ? "WallL" : "WallR", t, {side * kWallX, 0.6f, length / 2},
          {0.6f, 1.2f, length + 30}, wallLook, "gameover");
  const auto coneLook = Paint(Color::Hex(0xff7a1a));
  // Cones alternate left and right, starting on the left, evenly spaced from z = 25. Level 0 has
  // two, at 25 and 25 + 55 / 2 = 52.5. The last one always stands more than 10 short of the gate.
  // The side offset shrinks from 4.6 at i = 0 to 4.6 - 1.32 = 3.28 at i = 11, which narrows the
  // way through.
  for (int c = 0; c < i + 2; ++c) {
    const float z = 25.0f + c * (length - 35.0f) / static_cast<float>(i + 2);
    const float x = (c % 2 == 0 ? -1.0f : 1.0f) * (4.6f - 0.12f * static_cast<float>(i));
    Block("Cone" + std::to_string(c), t, {x, 0.5f, z}, {0.8f, 1.0f, 0.8f}, coneLook, "gameover");
  }
  // The posts are solid but carry no tag, so bumping one does not lose the level. The banner's
  // width of 12.9 reaches exactly to their outer faces: 2 * (6.2 + 0.25).
  const auto gateLook = Paint(palette::kGold);
  for (int side = -1; side <= 1; side += 2)
    Block(side < 0 ? "GatePostL" : "GatePostR", t, {side * 6.2f, 2.5f, length}, {0.5f, 5.0f, 0.5f},
          gateLook);
  GameObject& banner = engine::CreateGameObject("GateBanner", &t);
  banner.transform().SetLocalPosition({0, 5.2f, length});
  banner.AddComponent<engine::MeshRenderer>(
      engine::meshes::Box({12.9f, 0.8f, 0.4f}),
      Paint(Color::White(), engine::ProceduralTexture::Checker));
  // An unseen trigger box as wide as the road, covering z from length + 1 to length + 3. The win
  // therefore comes just after the bus passes under the banner, and nothing blocks it.
  GameObject& finish = engine::CreateGameObject("Finish", &t);
  finish.tag = "Finish";
  finish.transform().SetLocalPosition({0, 2.0f, length + 2});
  auto* trigger = finish.AddComponent<engine::BoxCollider>();
  trigger->SetSize({kRoadWidth, 4.0f, 2.0f});
  trigger->SetTrigger(true);

  // Waypoints lie on the centre line every 10 units and go on past the trigger, so a bus that
  // follows them drives through the gate instead of stopping before it. For level 0 they run from
  // 10 to 110.
  auto* route = level.AddComponent<AutopilotRoute>();
  for (float z = 10.0f; z <= length + 20.0f; z += 10.0f)
    route->waypoints.push_back({{0, 0, z}, 14.0f});
  // All levels are built at the same place and would overlap, so each starts hidden.
  level.SetActive(false);
  return level;
}

engine::Button* PanelButton(const char* name, const char* caption, Transform& box, float x,
                            Color color) {
  return CaptionButton(name, caption, box, {0.5f, 0}, {300, 120}, {x, 70}, color, 42);
}

// Builds a dimmed full-screen panel with a titled box, hidden until needed. Panels finds the child
// by the name "Box" and uses the result unchecked, so that name must stay the same in both places.
GameObject& EndPanel(const char* name, const char* title, Color titleColor, Transform& ui) {
  GameObject& panel = Stretched(name, ui);
  Picture(panel, Color(0, 0, 0, 0.55f), "Background");
  GameObject& box = Widget("Box", panel.transform(), {0.5f, 0.5f}, {1400, 480}, {0, 0});
  Picture(box, Color(0.08f, 0.1f, 0.16f, 0.97f));
  Caption(Widget("Title", box.transform(), {0.5f, 1}, {1300, 130}, {0, -50}), title, 84)->color =
      titleColor;
  panel.SetActive(false);
  return panel;
}

// Fills the two result panels and stores them in the manager. Buttons on the losing panel call the
// GameOverScript added to it, while those on the winning panel call the manager directly. Four
// buttons 300 wide and 320 apart span 1260 of the box's 1400.
void Panels(GameManager1& manager, Transform& ui) {
  GameObject& over = EndPanel("gameOverPanel", "BUS CRASHED", Color::Hex(0xff6b5b), ui);
  Transform& o = *over.transform().Find("Box");
  auto* script = over.AddComponent<GameOverScript>();
  PanelButton("Menu", "MENU", o, -480, kSlate)->onClick.AddCall(script, &GameOverScript::Menu);
  PanelButton("Restart", "RESTART", o, -160, kBlue)
      ->onClick.AddCall(script, &GameOverScript::Restart);
  engine::Button* next = PanelButton("Next", "NEXT", o, 160, kGreen);
  next->onClick.AddCall(script, &GameOverScript::Next);
  next->gameObject().tag = "Next";
  PanelButton("Rate", "RATE", o, 480, Color::Hex(0xe08a1e))
      ->onClick.AddCall(script, &GameOverScript::Rate);
  manager.gameOverPanel = &over;

  GameObject& success = EndPanel("successPanel", "LEVEL COMPLETE", kGold, ui);
  Transform& s = *success.transform().Find("Box");
  PanelButton("HomeButton", "HOME", s, -360, kSlate)
      ->onClick.AddCall(&manager, &GameManager1::HomeButton, MenuIndex());
  PanelButton("Retry", "RETRY", s, 0, kBlue)
      ->onClick.AddCall(&manager, &GameManager1::Retry, GameManager1::kLevelSceneIndex);
  PanelButton("NextLevelButton", "NEXT LEVEL", s, 360, kGreen)
      ->onClick.AddCall(&manager, &GameManager1::NextLevelButton);
  manager.successPanel = &success;

  GameObject& pause = Stretched("pausePanel", ui);
  pause.SetActive(false);
  manager.pausePanel = &pause;
}

void Hud(Transform& ui, int chosen) {
  // The saved choice counts from 0, so 0 to 11 are valid and shown as 1 to 12. A negative number
  // or 12 and above gives "NO LEVEL" and the box with the menu button.
  const bool known = chosen >= 0 && chosen < kLevels;
  GameObject& plate = Widget("LevelPlate", ui, {0, 1}, {420, 110}, {40, -40});
  Picture(plate, kPanel);
  Caption(Stretched("LevelLabel", plate.transform()),
          known ? "LEVEL " + std::to_string(chosen + 1) : "NO LEVEL", 56);
  Caption(Widget("Hint", ui, {0.5f, 0}, {1600, 70}, {0, 40}),
          "ARROWS / WASD DRIVE    REACH THE GATE    KEEP OFF WALLS AND CONES", 30)
      ->color = Color(1, 1, 1, 0.8f);
  if (known) return;
  // Past the last level object the scene shows no level; the player still has a way out.
  GameObject& done = Widget("NoLevel", ui, {0.5f, 0.5f}, {1100, 420}, {0, 0});
  Picture(done, kPanel);
  Caption(Widget("Title", done.transform(), {0.5f, 1}, {1000, 120}, {0, -50}), "NO MORE LEVELS", 72)
      ->color = kGold;
  SceneButton("Menu", "MENU", kMenu, done.transform(), {0.5f, 0}, {360, 120}, {0, 70}, kSlate);
}

}  // namespace

// Builds the whole scene around the level number saved under "LS". That number sets the light and
// the HUD here, while the level objects are all built whatever it is.
void BuildSimpleLevel() {
  const int chosen = engine::PrefsStore::GetInt("LS");
  // The same limit as in LevelObject, which colours the road and walls; change both together, or a
  // night road may lie under a day sky.
  const bool night = chosen >= 6;
  engine::Environment& env = engine::SceneEnvironment();
  env.skyTop = night ? Color::Hex(0x050816) : Color::Hex(0x2f6fd0);
  env.skyHorizon = night ? Color::Hex(0x283056) : Color::Hex(0xcfe6ff);
  env.fog = true;
  // Fog in the horizon's colour lets the far ground fade into the sky.
  env.fogColor = env.skyHorizon;
  env.fogStart = 60.0f;
  env.fogEnd = 260.0f;
  env.ambient = night ? Color(0.25f, 0.27f, 0.4f) : Color(0.55f, 0.55f, 0.6f);
  GameObject& sun = engine::CreateGameObject("Directional Light");
  sun.transform().SetEulerAngles({50, -30, 0});
  sun.AddComponent<engine::Light>()->intensity = night ? 0.45f : 1.1f;

  GameObject& ground = engine::CreateGameObject("Ground");
  ground.AddComponent<engine::MeshRenderer>(
      engine::meshes::Plane(600, 600, 60),
      Paint(night ? Color::Hex(0x1b2a1f) : Color::Hex(0x5d8a4a), engine::ProceduralTexture::Noise));
  auto* floor = ground.AddComponent<engine::BoxCollider>();
  floor->SetSize({600, 1, 600});
  // The box is 1 thick, so lowering its centre by half puts its top at y = 0, level with the
  // ground mesh.
  floor->SetCenter({0, -0.5f, 0});

  GameObject& levelRoot = engine::CreateGameObject("Level");
  // The levels are added in order, so an index in this list is the same zero-based number that
  // LevelObject received.
  auto* level = levelRoot.AddComponent<Level>();
  for (int i = 0; i < kLevels; ++i)
    level->levels.emplace_back(&LevelObject(i, levelRoot.transform()));

  // Takes the first vehicle that is a bus; if none is, index 0 stays in use.
  int bus = 0;
  for (int i = 0; i < vehicles::kVehicleCount; ++i)
    if (vehicles::IsBus(i)) {
      bus = i;
      break;
    }
  GameObject& vehicle = vehicles::BuildVehicle(bus);
  // The start lies on the centre line, well before the first cone at z = 25.
  vehicle.transform().SetPosition({0, 0.6f, 4});
  // A kinematic body would not be moved by forces or stopped by walls, so physics has to be in
  // charge of it.
  if (auto* body = vehicle.GetComponent<engine::Rigidbody>()) body->SetKinematic(false);
  // This must sit on the vehicle's own object, because End looks there for the VehiclePhysics it
  // switches off.
  vehicle.AddComponent<SimpleLevelEnd>();

  GameObject& camera = engine::CreateGameObject("Main Camera");
  camera.tag = "MainCamera";
  auto* cam = camera.AddComponent<engine::Camera>();
  cam->fieldOfView = 60.0f;
  cam->farClipPlane = 700.0f;
  camera.AddComponent<engine::VehicleChaseCamera>();

  GameObject& managerObject = engine::CreateGameObject("GameManager1");
  // The manager has to exist before Panels runs, which binds buttons to it and fills its panel
  // fields.
  auto* manager = managerObject.AddComponent<GameManager1>();
  Transform& ui = ScreenCanvas("Canvas", &managerObject.transform());
  Hud(ui, chosen);
  Panels(*manager, ui);
}

}  // namespace scenes::classic
