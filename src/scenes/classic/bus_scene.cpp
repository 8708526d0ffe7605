// The scene "WeaponSelection": the bus screen over a showroom with six buses on a
// turntable, and the free-cash screen its popup leads to. The menu coordinator that the
// popup's switch needs is made here when the run has none yet.

#include <string>
#include <vector>

#include "driving/rotator.h"
#include "garage/weapon_selection.h"
#include "menu/loading_disabler.h"
#include "menu/loading_script.h"
#include "menu/menu_manager.h"
#include "platform/render.h"
#include "platform/scene.h"
#include "platform/ui.h"
#include "scenes/classic/bus_free_cash.h"
#include "scenes/classic/classic_scene_table.h"
#include "scenes/classic/classic_widgets.h"
#include "scenes/loading_screen.h"
#include "scenes/totals_bar.h"
#include "scenes/vehicles/vehicle_models.h"
#include "scenes/widget_builders.h"

namespace scenes::classic {
namespace {

using engine::Color;
using engine::GameObject;
using engine::TextAnchor;
using engine::Transform;
using engine::Vector2;
using widgets::Picture;
using widgets::Stretched;
using widgets::Widget;

// Given only to a coordinator made by this scene; one that already exists keeps its own delay.
constexpr float kSwitchMenuDelay = 0.25f;

// What one window shows: the index of the vehicle model, the name on its panel, and whether that
// model already stands in an earlier window and needs other paint.
struct BusModel {
  int vehicle;
  std::string name;
  bool repainted;
};

// The six windows: the buses among the vehicle models, then repainted ones to fill six.
std::vector<BusModel> BusModels() {
  std::vector<int> buses;
  for (int i = 0; i < vehicles::kVehicleCount; ++i)
    if (vehicles::IsBus(i)) buses.push_back(i);
  // With no bus among the models, vehicle 0 fills the windows. The list must not be empty, since
  // the loop below takes a remainder by its size.
  if (buses.empty()) buses.push_back(0);
  std::vector<BusModel> models;
  for (int w = 0; w < WeaponSelection::kWindows; ++w) {
    // Wraps round the buses found: with four of them, windows 0 to 3 show each once, and windows 4
    // and 5 show the first two again, marked as repainted and named "Express".
    const int v = buses[size_t(w) % buses.size()];
    const bool again = static_cast<size_t>(w) >= buses.size();
    models.push_back({v, vehicles::VehicleName(v) + (again ? " Express" : ""), again});
  }
  return models;
}

// Recolours only the parts named exactly "Body", so the other parts of the model keep their
// colours. A body without a renderer or a material is passed over.
void Repaint(GameObject& model, Color paint) {
  model.VisitTree(true, [paint](GameObject& part) {
    if (part.name == "Body")
      if (auto* renderer = part.GetComponent<engine::MeshRenderer>())
        if (engine::Material* m = renderer->material()) m->color = paint;
    return true;
  });
}

// Sets up the sky, light, camera and floor, and returns the turntable's transform. The buses are
// made its children, so one Rotator turns whichever of them is on show.
Transform& Showroom() {
  engine::Environment& env = engine::SceneEnvironment();
  env.skyTop = Color::Hex(0x14284a);
  env.skyHorizon = Color::Hex(0x7fa6c9);
  // The same colour as the horizon, so that the far floor fades into the sky instead of ending in
  // a visible edge.
  env.fogColor = Color::Hex(0x7fa6c9);
  env.fogStart = 40.0f;
  env.fogEnd = 180.0f;
  GameObject& sun = engine::CreateGameObject("Directional Light");
  sun.transform().SetEulerAngles({45, -35, 0});
  sun.AddComponent<engine::Light>()->intensity = 1.1f;
  GameObject& camera = engine::CreateGameObject("Main Camera");
  camera.tag = "MainCamera";
  camera.AddComponent<engine::Camera>()->fieldOfView = 40.0f;
  camera.transform().SetPosition({0.0f, 4.2f, -16.0f});
  // Aimed after the position is set, because the direction is worked out from where the camera
  // stands: 3 units down over 16 forward, about 11 degrees below level.
  camera.transform().LookAt({0.0f, 1.2f, 0.0f});
  GameObject& floor = engine::CreateGameObject("Floor");
  floor.AddComponent<engine::MeshRenderer>(
      engine::meshes::Plane(200, 200, 40),
      std::make_shared<engine::Material>(Color::Hex(0x3a3f4b), engine::ProceduralTexture::Checker));
  GameObject& plinth = engine::CreateGameObject("Plinth");
  // Raised by half its height of 0.1; the turntable below sits at the full 0.1, level with the
  // plinth's top.
  plinth.transform().SetPosition({0, 0.05f, 0});
  plinth.AddComponent<engine::MeshRenderer>(
      engine::meshes::Cylinder(7.5f, 0.1f, 64),
      std::make_shared<engine::Material>(Color::Hex(0x8d95a3)));
  GameObject& turntable = engine::CreateGameObject("Turntable");
  turntable.transform().SetPosition({0, 0.1f, 0});
  auto* spin = turntable.AddComponent<Rotator>();
  spin->Speed = 1.0f;
  spin->direction = {0, 14, 0};
  return turntable.transform();
}

// Builds a bus and a properties panel for each window and adds both to the screen's lists in the
// same pass, so one index picks a matching pair. Only pair 0 starts active; the buses share one
// spot on the turntable and the panels one place on the canvas.
void Buses(WeaponSelection& screen, Transform& turntable, Transform& ui) {
  const Color repaints[] = {Color::Hex(0xc0392b), Color::Hex(0x16a085)};
  const std::vector<BusModel> models = BusModels();
  for (int w = 0; w < WeaponSelection::kWindows; ++w) {
    const BusModel& m = models[size_t(w)];
    GameObject& bus = vehicles::BuildVehicle(m.vehicle, &turntable, false);
    bus.name = "gunWindows[" + std::to_string(w) + "]";
    // The paint goes by window number, so two neighbouring repainted windows differ: window 4
    // takes the first colour and window 5 the second.
    if (m.repainted) Repaint(bus, repaints[w % 2]);
    bus.SetActive(w == 0);
    screen.gunWindows.emplace_back(&bus);

    // Looked up by model, so a repainted bus shows the same figures as the one it repeats.
    const engine::VehicleTuning tuning = vehicles::TuningFor(m.vehicle);
    GameObject& panel =
        Widget("BusProperties[" + std::to_string(w) + "]", ui, {0, 0.5f}, {440, 330}, {40, 40});
    Picture(panel, kPanel);
    Transform& p = panel.transform();
    Caption(Widget("Name", p, {0.5f, 1}, {410, 80}, {0, -20}), m.name, 46)->color = kGold;
    // The weight is cut, not rounded, to tenths of a tonne: a mass of 12480 becomes 124, then
    // 12.4, and four characters of its text are kept. The total "OF 6" is fixed text and must be
    // changed together with kWindows.
    const std::string lines[] = {
        "BUS " + std::to_string(w + 1) + " OF 6",
        "Top speed  " + std::to_string(static_cast<int>(tuning.topSpeed)) + " km/h",
        "Weight  " + std::to_string(static_cast<int>(tuning.mass / 100) / 10.0).substr(0, 4) +
            " t"};
    for (int i = 0; i < 3; ++i)
      Caption(Widget("Stat" + std::to_string(i), p, {0, 1}, {400, 60}, {26, -120.0f - i * 62}),
              lines[i], 34, TextAnchor::MiddleLeft);
    panel.SetActive(w == 0);
    screen.BusProperties.emplace_back(&panel);
  }
}

void Totals(WeaponSelection& screen, Transform& ui) {
  totals::Texts plates = totals::TotalsBar(ui, {"TotalCoinsText", "TotalScoreText", ""},
                                           totals::TopRightColumn({420, 84}, {-40, -40}));
  screen.TotalCoinsText = plates.coins;
  screen.TotalScoreText = plates.score;
}

// Lays out the browsing arrows, the lock sign, the price and the action buttons, and hands the
// screen references to those it has to change later. The buy buttons and Play occupy the same
// place, so no two of them should be active at once; at the start only Play is.
void Controls(WeaponSelection& screen, Transform& ui) {
  CaptionButton("PrivousWeapon", "<", ui, {0.5f, 0.5f}, {130, 170}, {-300, 20}, kSlate, 80)
      ->onClick.AddCall(&screen, &WeaponSelection::PrivousWeapon);
  CaptionButton("NextWeapon", ">", ui, {0.5f, 0.5f}, {130, 170}, {300, 20}, kSlate, 80)
      ->onClick.AddCall(&screen, &WeaponSelection::NextWeapon);

  GameObject& lock = Widget("gunLockedControl", ui, {0.5f, 0.5f}, {330, 110}, {0, 330});
  Picture(lock, Color(0.55f, 0.1f, 0.1f, 0.9f));
  auto* padlock = Widget("Padlock", lock.transform(), {0, 0.5f}, {70, 70}, {24, 0})
                      .AddComponent<engine::Image>(Color::White(), engine::sprites::Get("Lock"));
  padlock->preserveAspect = true;
  padlock->raycastTarget = false;
  Caption(Widget("Label", lock.transform(), {1, 0.5f}, {220, 90}, {-20, 0}), "LOCKED", 48,
          TextAnchor::MiddleRight);
  lock.SetActive(false);
  screen.gunLockedControl = &lock;

  screen.PriceText = Caption(Widget("PriceText", ui, {0.5f, 0}, {700, 80}, {0, 220}), "", 52);
  screen.PriceText->color = kGold;

  // Pointers to the screen's separately named fields let one loop fill them. Both tables run in
  // step: entry b - 2 belongs to bus b, so buy2 calls BuyGun2. The first bus has no buy button.
  // More windows need more entries in both, or the loop runs past their ends.
  engine::Ref<GameObject>* buys[] = {&screen.buy2, &screen.buy3, &screen.buy4, &screen.buy5,
                                     &screen.buy6};
  void (WeaponSelection::*handlers[])() = {&WeaponSelection::BuyGun2, &WeaponSelection::BuyGun3,
                                           &WeaponSelection::BuyGun4, &WeaponSelection::BuyGun5,
                                           &WeaponSelection::BuyGun6};
  for (int b = 2; b <= WeaponSelection::kWindows; ++b) {
    engine::Button* buy = CaptionButton("buy" + std::to_string(b), "BUY", ui, {0.5f, 0}, {460, 130},
                                        {0, 70}, Color::Hex(0xe08a1e), 56);
    buy->onClick.AddCall(&screen, handlers[b - 2]);
    buy->gameObject().SetActive(false);
    *buys[b - 2] = &buy->gameObject();
  }
  engine::Button* play =
      CaptionButton("playButton", "PLAY", ui, {0.5f, 0}, {460, 130}, {0, 70}, kGreen, 60);
  // Registered before the scene change, so that the choice is stored by the time the load is
  // requested.
  play->onClick.AddCall(&screen, &WeaponSelection::Play);
  // Play only stores the choice; the scene then returns to the route chooser with it.
  play->onClick.AddListener([] { engine::SceneManager::LoadScene(kLevelSelection); });
  screen.playButton = &play->gameObject();

  CaptionButton("Back", "BACK", ui, {0, 0}, {300, 110}, {190, 90}, kSlate)
      ->onClick.AddCall(&screen, &WeaponSelection::Back);
}

// The backdrop stretches over the whole canvas, and the pop-up is built after the other widgets so
// that it lies over them. It starts hidden, and its single button leads on through
// OkayForPopupClose.
void Popup(WeaponSelection& screen, Transform& ui) {
  GameObject& popUp = Stretched("popUp", ui);
  Picture(popUp, Color(0, 0, 0, 0.6f), "Background");
  GameObject& box = Widget("Box", popUp.transform(), {0.5f, 0.5f}, {900, 460}, {0, 0});
  Picture(box, Color(0.1f, 0.13f, 0.2f, 0.98f));
  Transform& b = box.transform();
  Caption(Widget("Title", b, {0.5f, 1}, {860, 100}, {0, -40}), "NOT ENOUGH COINS", 60)->color =
      kGold;
  Caption(Widget("Line", b, {0.5f, 0.5f}, {860, 80}, {0, 20}), "Earn more with free cash", 40);
  CaptionButton("OkayForPopupClose", "FREE CASH", b, {0.5f, 0}, {440, 120}, {0, 60}, kGreen, 50)
      ->onClick.AddCall(&screen, &WeaponSelection::OkayForPopupClose);
  popUp.SetActive(false);
  screen.popUp = &popUp;
}

// Returns the run's coordinator when there is one, with its loading screen and delay untouched.
// Otherwise it makes one, and builds the loading screen under the same object so that the two live
// together.
MenuManager& Coordinator() {
  if (MenuManager* existing = MenuManager::Instance()) return *existing;
  GameObject& managerObject = engine::CreateGameObject("MenuManager");
  auto* manager = managerObject.AddComponent<MenuManager>();
  LoadingScreenParts loading = BuildLoadingScreen(managerObject.transform());
  managerObject.AddComponent<LoadingDisabler>()->Loading = loading.marker;
  manager->LoadingScreen = loading.screen;
  manager->SwitchMenuDelay = kSwitchMenuDelay;
  return *manager;
}

}  // namespace

// The order matters: the showroom comes first because the buses need its turntable as parent, and
// both screens must exist before the coordinator is given them.
void BuildWeaponSelection() {
  Transform& turntable = Showroom();
  GameObject& screenObject = engine::CreateGameObject("WeaponSelection");
  auto* screen = screenObject.AddComponent<WeaponSelection>();
  // One entry fewer than there are windows, matching the buy buttons, which start at the second
  // bus.
  screen->BusesPrice.assign(WeaponSelection::kWindows - 1, "");
  Transform& ui = ScreenCanvas("Canvas", &screenObject.transform());
  // Left-aligned, so that the totals keep clear of it on narrow windows.
  Caption(Widget("Title", ui, {0, 1}, {900, 120}, {50, -40}), "CHOOSE YOUR BUS", 72,
          TextAnchor::MiddleLeft);
  Buses(*screen, turntable, ui);
  Totals(*screen, ui);
  Controls(*screen, ui);
  Popup(*screen, ui);

  IMenuController* freeCash = BuildBusFreeCashScreen();
  screen->freecashPanelAds = freeCash;
  // The free-cash screen is the only menu listed as a legal switch from here; its own close button
  // leads back.
  screen->LegalMenus = {freeCash};

  MenuManager& manager = Coordinator();
  // Assigned, not appended: a coordinator kept from an earlier scene drops its old list and holds
  // just these two screens, with the bus screen as the current one.
  manager.MenuControllers = {screen, freeCash};
  manager.TopStack = screen;
}

}  // namespace scenes::classic
