#include "scenes/garage_screen.h"

#include <string>

#include "driving/accel_button_checking.h"
#include "driving/hand_button_checking.h"
#include "driving/newcamerarotation.h"
#include "driving/nitro_button_checking.h"
#include "driving/speed_button_checking.h"
#include "garage/congratulation_panel.h"
#include "garage/upgrade_level_text.h"
#include "garage/vehical_selection_controller.h"
#include "garage/vehicle_badges.h"
#include "menu/back_key_button.h"
#include "menu/device_prompt_text.h"
#include "platform/render.h"
#include "platform/ui.h"
#include "platform/ui_navigation.h"
#include "progress/data_centre.h"
#include "scenes/free_cash_panel.h"
#include "scenes/palette.h"
#include "scenes/totals_bar.h"
#include "scenes/vehicles/vehicle_models.h"
#include "scenes/widget_builders.h"

namespace scenes {
namespace {

using engine::Button;
using engine::Color;
using engine::GameObject;
using engine::Transform;
using engine::Vector2;
using widgets::Label;
using widgets::MenuButton;
using widgets::Picture;
using widgets::Stretched;
using widgets::Widget;

using Garage = VehicalSelectionController;

const Color kPanel(0.06f, 0.08f, 0.12f, 0.78f);
using palette::kAdPurple;
using palette::kGold;
using palette::kGreen;
const Color kArrow(0.2f, 0.24f, 0.32f, 0.95f);

// The garage's own corner of the showroom, away from the main menu's turntable: a lit
// plinth, the turntable with the nine models and the orbit camera that circles them.
void Stage(Garage& garage, Transform& screen) {
  GameObject& stage = engine::CreateGameObject("GarageStage", &screen);
  stage.transform().SetPosition({0, 0, 60});

  GameObject& pivot = engine::CreateGameObject("VehicalPivot", &stage.transform());
  pivot.transform().SetLocalPosition({Garage::kPivotX, 0.1f, 0});
  garage.VehicalPivot = &pivot.transform();
  GameObject& plinth = engine::CreateGameObject("Plinth", &pivot.transform());
  plinth.transform().SetLocalPosition({0, -0.05f, 0});
  plinth.AddComponent<engine::MeshRenderer>(
      engine::meshes::Cylinder(3.4f, 0.12f, 64),
      std::make_shared<engine::Material>(Color::Hex(0xb9c2d0)));
  GameObject& rim = engine::CreateGameObject("PlinthRim", &pivot.transform());
  rim.transform().SetLocalPosition({0, -0.09f, 0});
  rim.AddComponent<engine::MeshRenderer>(engine::meshes::Cylinder(3.7f, 0.1f, 64),
                                         std::make_shared<engine::Material>(kGold));

  for (int i = 0; i < Garage::kBrowsable; ++i) {
    GameObject& slot =
        engine::CreateGameObject("_allVehicals[" + std::to_string(i) + "]", &pivot.transform());
    slot.transform().SetLocalPosition({0, 0.02f, 0});
    const float scale = vehicles::ShowroomScale(i);
    slot.transform().SetLocalScale({scale, scale, scale});
    vehicles::BuildVehicle(i, &slot.transform(), false);
    slot.SetActive(false);
    garage._allVehicals.emplace_back(&slot);
  }

  // The orbit centre sits at the height of a car's middle, so the model fills the view.
  GameObject& centre = engine::CreateGameObject("OrbitCentre", &pivot.transform());
  centre.tag = "Player";
  centre.transform().SetLocalPosition({0, 0.8f, 0});

  GameObject& camera = engine::CreateGameObject("OrbitCamera", &stage.transform());
  auto* cam = camera.AddComponent<engine::Camera>();
  cam->fieldOfView = 34.0f;
  // In a window narrower than 16:9 the turntable keeps its width beside the stat panel.
  cam->keepWidthBelowAspect = 16.0f / 9.0f;
  cam->depth = 1;  // over the main menu's camera while the garage is shown
  auto* orbit = camera.AddComponent<newcamerarotation>();
  orbit->target = &centre.transform();
  orbit->distance = 17.0f;
  orbit->rotationSpeed = 1.6f;
  orbit->yMinLimit = 6.0f;
  orbit->yMaxLimit = 60.0f;
}

GameObject& Popup(const std::string& name, Transform& parent, Vector2 size) {
  GameObject& popup = Stretched(name, parent);
  Picture(popup, Color(0, 0, 0, 0.65f), "Background");  // also stops taps reaching under it
  GameObject& card = Widget("Card", popup.transform(), {0.5f, 0.5f}, size);
  Picture(card, Color::Hex(0x223048));
  popup.AddComponent<engine::KeyboardNavigation>();
  popup.SetActive(false);
  return card;
}

struct StatRow {
  const char* label;
  Color fill;
  const char* field;  // the list of bars, which names them
  std::vector<engine::Ref<engine::Image>> Garage::*bars;
  const char* upgrade;  // null: the row has no upgrade
  const DataCentre::VehicleInts* levels;
  void (Garage::*paid)(engine::Button*);
  const char* ad;
  void (Garage::*adHandler)();
};

// A paid upgrade's price as a price: a coin and the sum, the way the shop floor shows one.
engine::Button* PriceButton(const char* name, Transform& parent, Vector2 size, Vector2 at,
                            UpgradeLevelText& level) {
  engine::Button* button = MenuButton(name, "", parent, {0, 1}, size, at, kGreen, 30);
  Transform& b = button->gameObject().transform();
  // The coin on the left, the sum centred in the rest (and "MAX" there once the coin hides).
  constexpr float kCoin = 34, kPad = 10;
  GameObject& coin = Widget("CoinIcon", b, {0, 0.5f}, {kCoin, kCoin}, {kPad, 0});
  Picture(coin, kGold, "Coin")->raycastTarget = false;
  level.CoinIcon = &coin;
  const float rest = size.x - kCoin - 2 * kPad;
  level.PriceText = Label(Widget("Price", b, {1, 0.5f}, {rest, size.y}, {-kPad / 2, 0}),
                          std::to_string(Garage::kUpgradePrice), 30);
  return button;
}

template <typename Guard>
void Guarded(engine::Button* button) {
  button->gameObject().AddComponent<Guard>();
}

// One vehicle's stat panel: its name, five bars, and the upgrade controls of the four
// upgradable stats in a group of their own.
void StatPanel(Garage& garage, Transform& ui, int vehicle) {
  constexpr float kLevelWidth = 150;  // "LEVEL 4 / 4" beside each bar
  std::string index = "[" + std::to_string(vehicle) + "]";
  GameObject& panel = Widget("Properties" + index, ui, {0, 0.5f}, {600, 600}, {30, 10});
  Picture(panel, kPanel);
  Transform& p = panel.transform();
  Label(Widget("VehicleName", p, {0.5f, 1}, {560, 80}, {0, -20}), vehicles::VehicleName(vehicle),
        50);
  GameObject& group = Stretched("upgrade_Buttons" + index, p);
  garage.upgrade_Buttons.emplace_back(&group);

  const StatRow rows[] = {
      {"SPEED", Color::Hex(0xef5350), "speedFillBar", &Garage::speedFillBar, "Speed_Upgrade",
       &DataCentre::Car_SPEED_LEVEL, &Garage::Speed_Upgrade, "Speed_AD", &Garage::Speed_AD},
      {"ACCELERATION", Color::Hex(0xffa726), "accelFillBar", &Garage::accelFillBar, "Accel_Upgrade",
       &DataCentre::Car_ACCEL_LEVEL, &Garage::Accel_Upgrade, "Accel_AD", &Garage::Accel_AD},
      {"NITRO", Color::Hex(0x29b6f6), "nitroFillBar", &Garage::nitroFillBar, "Nitro_Upgrade",
       &DataCentre::Car_NITRO_LEVEL, &Garage::Nitro_Upgrade, "Nitro_AD", &Garage::Nitro_AD},
      {"HANDLING", Color::Hex(0x66bb6a), "handFillBar", &Garage::handFillBar, "Handling_Upgrade",
       &DataCentre::Car_HAND_LEVEL, &Garage::Handling_Upgrade, "Hand_AD", &Garage::Hand_AD},
      {"BRAKES", Color::Hex(0xbdbdbd), "brackeFillBar", &Garage::brackeFillBar, nullptr, nullptr,
       nullptr, nullptr, nullptr},
  };
  float y = -110;
  for (const StatRow& row : rows) {
    Label(Widget(std::string(row.label) + "Label", p, {0, 1}, {300, 34}, {30, y}), row.label, 28,
          engine::TextAnchor::MiddleLeft)
        ->color = Color(1, 1, 1, 0.85f);
    UpgradeLevelText* level = nullptr;
    if (row.upgrade) {
      // On the bar's row, after the bar: the level in numbers beside its length.
      GameObject& go = Widget(std::string(row.label) + "Level", p, {0, 1}, {kLevelWidth, 36},
                              {330 - kLevelWidth, y - 36});
      level = go.AddComponent<UpgradeLevelText>();
      level->LevelText = Label(go, "", 20, engine::TextAnchor::MiddleRight);
      level->LevelText->color = kGold;
      level->vehicle = vehicle;
      level->levels = row.levels;
    }
    GameObject& back = Widget(std::string(row.label) + "Bar", p, {0, 1},
                              {300 - kLevelWidth - 12, 28}, {30, y - 40});
    Picture(back, Color(1, 1, 1, 0.12f));
    GameObject& fill = Stretched(row.field + index, back.transform());
    auto* image = fill.AddComponent<engine::Image>(row.fill);
    image->type = engine::ImageType::Filled;
    image->fillMethod = engine::FillMethod::Horizontal;
    image->fillOrigin = engine::fill_origin::Left;
    // The brakes bar is never driven: it shows the value the record holds now.
    image->fillAmount = row.upgrade ? 0.0f : DataCentre::Car_BRAKES[size_t(vehicle)];
    (garage.*row.bars).emplace_back(image);
    if (row.upgrade) {
      Transform& g = group.transform();
      engine::Button* paid = PriceButton(row.upgrade, g, {140, 64}, {346, y - 14}, *level);
      // A paid speed upgrade during the tutorial moves it on to handling by itself.
      paid->onClick.AddCall(&garage, row.paid, paid);
      engine::Button* ad =
          MenuButton(row.ad, "AD", g, {0, 1}, {86, 64}, {496, y - 14}, kAdPurple, 30);
      ad->onClick.AddCall(&garage, row.adHandler);
      // A stat at its last level takes neither coins nor a video.
      for (engine::Button* button : {paid, ad}) {
        if (row.paid == &Garage::Speed_Upgrade)
          Guarded<SpeedButtonChecking>(button);
        else if (row.paid == &Garage::Accel_Upgrade)
          Guarded<AccelButtonChecking>(button);
        else if (row.paid == &Garage::Nitro_Upgrade)
          Guarded<NitroButtonChecking>(button);
        else
          Guarded<HandButtonChecking>(button);
      }
    }
    y -= 92;
  }
  panel.SetActive(false);
  garage.Properties.emplace_back(&panel);
}

void TopBar(Garage& garage, Transform& ui) {
  engine::Button* back =
      MenuButton("Back_BtnFromGrage", "< BACK", ui, {0, 1}, {220, 96}, {30, -24}, kArrow, 38);
  back->onClick.AddCall(&garage, &Garage::Back_BtnFromGrage);
  back->onClick.AddCall(static_cast<IMenuController*>(&garage),
                        &IMenuController::SwitchPreviousMenu);
  // The top middle is the banner's: the totals and the gift keep to the right.
  constexpr float kPlateHeight = 76;
  totals::Texts plates =
      totals::TotalsBar(ui, {"TotalCoinsText", "TotalScoreText", "TotalStarText"},
                        totals::TopRightColumn({400, kPlateHeight}, {-24, -24}));
  garage.TotalCoinsText = plates.coins;
  garage.TotalScoreText = plates.score;
  garage.TotalStarText = plates.stars;
  const float giftY = -24 - 3 * (kPlateHeight + 8);

  MenuButton("Gift_Coins", "FREE 500  [AD]", ui, {1, 1}, {400, 96}, {-24, giftY}, kAdPurple, 36)
      ->onClick.AddCall(&garage, &Garage::Gift_Coins);
}

void ShopFloor(Garage& garage, Transform& ui) {
  GameObject& lock = Widget("Lock", ui, {0.5f, 0.5f}, {140, 140}, {0, 210});
  Picture(lock, Color(1, 1, 1, 0.95f), "Lock");
  garage.Lock = &lock;

  GameObject& plate = Widget("PriceObject", ui, {0.5f, 0}, {440, 90}, {0, 180});
  Picture(plate, Color(0, 0, 0, 0.7f));
  Picture(Widget("CoinIcon", plate.transform(), {0, 0.5f}, {60, 60}, {30, 0}), kGold, "Coin");
  garage.price_Lockedvehical_txt =
      Label(Widget("price_Lockedvehical_txt", plate.transform(), {0.5f, 0.5f}, {320, 90}, {30, 0}),
            "", 60);
  garage.price_Lockedvehical_txt->color = kGold;
  garage.PriceObject = &plate;

  // Where a locked vehicle shows its price, an owned one shows whose it is.
  auto* badges = ui.gameObject().AddComponent<VehicleBadges>();
  const struct {
    const char* name;
    const char* text;
    Color color;
    engine::Ref<GameObject> VehicleBadges::*field;
  } marks[] = {{"OwnedBadge", "OWNED", palette::kSteel, &VehicleBadges::OwnedBadge},
               {"SelectedBadge", "SELECTED", kGreen, &VehicleBadges::SelectedBadge}};
  for (const auto& mark : marks) {
    GameObject& badge = Widget(mark.name, ui, {0.5f, 0}, {360, 76}, {0, 190});
    Picture(badge, mark.color)->raycastTarget = false;
    Label(Stretched("Text", badge.transform()), mark.text, 44);
    badge.SetActive(false);
    badges->*mark.field = &badge;
  }

  for (int i = 0; i < Garage::kBrowsable; ++i) {
    std::string name = "BuyVehicleButtons[" + std::to_string(i) + "]";
    GameObject& go = Widget(name, ui, {0.5f, 0}, {440, 120}, {0, 40});
    Picture(go, Color::Hex(0xe08a1e));
    // The price text is the first child, as the price refresh expects.
    Label(Widget("Price", go.transform(), {1, 0.5f}, {230, 120}, {-24, 0}), "", 48,
          engine::TextAnchor::MiddleRight);
    Label(Widget("Caption", go.transform(), {0, 0.5f}, {180, 120}, {24, 0}), "BUY", 52,
          engine::TextAnchor::MiddleLeft);
    auto* button = go.AddComponent<engine::Button>();
    button->colors.highlightedColor = Color(1.2f, 1.2f, 1.2f, 1);
    button->colors.pressedColor = Color(0.65f, 0.65f, 0.65f, 1);
    button->onClick.AddCall(&garage, &Garage::BuyVehical, i);
    go.SetActive(false);
    garage.BuyVehicleButtons.emplace_back(&go);
  }

  MenuButton("PreviousVehicle", "<", ui, {0.5f, 0}, {120, 120}, {-330, 40}, kArrow, 64)
      ->onClick.AddCall(&garage, &Garage::PreviousVehicle);
  Button* next = MenuButton("NextVehicle", ">", ui, {0.5f, 0}, {120, 120}, {330, 40}, kArrow, 64);
  next->onClick.AddCall(&garage, &Garage::NextVehicle);

  engine::Button* play =
      MenuButton("PlayButton", "PLAY", ui, {1, 0}, {380, 130}, {-30, 35}, kGreen, 60);
  play->onClick.AddCall(&garage, &Garage::PlayButtonFunction);
  garage.PlayButton = &play->gameObject();
  ui.gameObject().AddComponent<engine::KeyboardNavigation>()->firstSelected = {play, next};
}

void Tutorials(Garage& garage, Transform& ui) {
  // Wide enough for its line of text whole, clear of the totals on the right.
  GameObject& speed = Widget("Tutorial_SpeedUpgrade", ui, {0, 0.5f}, {680, 190}, {650, 170});
  Picture(speed, Color::Hex(0xf2b880));
  Label(Widget("Text", speed.transform(), {0.5f, 1}, {660, 90}, {0, -10}), "<  UPGRADE YOUR SPEED",
        40)
      ->color = Color::Hex(0x1b2433);
  engine::Button* next = MenuButton("Tutorial_UpgradeHanding", "NEXT", speed.transform(), {0.5f, 0},
                                    {200, 70}, {0, 20}, Color::Hex(0x1b2433), 32);
  next->onClick.AddCall(&garage, &Garage::Tutorial_UpgradeHanding);
  next->onClick.AddSetActive(&speed, false);
  speed.SetActive(false);
  garage.Tutorial_SpeedUpgrade = &speed;

  GameObject& hand = Widget("Tutorial_HandUpgrade", ui, {0, 0.5f}, {680, 120}, {650, -120});
  Picture(hand, Color::Hex(0xf2b880));
  Label(Stretched("Text", hand.transform()), "<  NOW UPGRADE HANDLING", 40)->color =
      Color::Hex(0x1b2433);
  hand.SetActive(false);
  garage.Tutorial_HandUpgrade = &hand;
}

// Says how many coins are missing; its OK uncovers the free-cash offers shown under it.
void NotEnoughCoins(Garage& garage, Transform& ui) {
  GameObject& coins = Popup("NotEnoughCoinsPopUp", ui, {820, 420});
  Label(Widget("Message", coins.transform(), {0.5f, 1}, {760, 100}, {0, -50}), "NOT ENOUGH COINS",
        58);
  Picture(Widget("CoinIcon", coins.transform(), {0.5f, 1}, {56, 56}, {0, -160}), kGold, "Coin");
  garage.NotEnoughCoinsText = Label(
      Widget("NotEnoughCoinsText", coins.transform(), {0.5f, 1}, {760, 60}, {0, -222}), "", 40);
  garage.NotEnoughCoinsText->color = kGold;
  Button* okay = MenuButton("OkayDontHaveEnoughCoins", "OK", coins.transform(), {0.5f, 0},
                            {280, 100}, {0, 40}, kGreen, 48);
  okay->onClick.AddCall(&garage, &Garage::OkayDontHaveEnoughCoins);
  okay->gameObject().AddComponent<BackKeyButton>()->screen = &garage;
  GameObject& popup = coins.transform().parent()->gameObject();
  popup.GetComponent<engine::KeyboardNavigation>()->firstSelected = {okay};
  garage.NotEnoughCoinsPopUp = &popup;
}

void Popups(Garage& garage, Transform& ui) {
  GameObject& buy = Popup("BuyPopUp_BuyVehicle", ui, {820, 420});
  Label(Widget("Question", buy.transform(), {0.5f, 1}, {760, 120}, {0, -70}), "BUY THIS VEHICLE?",
        58);
  MenuButton("YesBuyVehicle", "YES", buy.transform(), {0.5f, 0}, {280, 110}, {-170, 60}, kGreen, 48)
      ->onClick.AddCall(&garage, &Garage::YesBuyVehicle);
  Button* no = MenuButton("NoBuyVehicle", "NO", buy.transform(), {0.5f, 0}, {280, 110}, {170, 60},
                          Color(0.55f, 0.16f, 0.16f, 0.95f), 48);
  no->onClick.AddCall(&garage, &Garage::NoBuyVehicle);
  no->gameObject().AddComponent<BackKeyButton>()->screen = &garage;
  buy.transform().parent()->gameObject().GetComponent<engine::KeyboardNavigation>()->firstSelected =
      {no};
  garage.BuyPopUp_BuyVehicle = &buy.transform().parent()->gameObject();

  // A tap anywhere closes it; so does the panel itself, a moment after it shows.
  GameObject& congrats = Stretched("Congratulation_Panel", ui);
  Picture(congrats, Color(0, 0, 0, 0.45f), "Background");
  auto* closer = congrats.AddComponent<CongratulationPanel>();
  auto* tap = congrats.AddComponent<engine::Button>();
  tap->onClick.AddCall(closer, &CongratulationPanel::Close);
  GameObject& card = Widget("Card", congrats.transform(), {0.5f, 0.5f}, {760, 300});
  Picture(card, kGreen);
  Label(Widget("Title", card.transform(), {0.5f, 0.5f}, {720, 120}, {0, 40}), "UPGRADED!", 80);
  engine::Text* hint = Label(Widget("Hint", card.transform(), {0.5f, 0.5f}, {720, 60}, {0, -70}),
                             "TAP TO GO ON", 30);
  hint->color = Color(1, 1, 1, 0.8f);
  DevicePromptText::Attach(*hint, "{TAP} TO GO ON");
  // On top, it holds the keys: Return closes it and presses no garage button below.
  congrats.AddComponent<engine::KeyboardNavigation>()->firstSelected = {tap};
  congrats.SetActive(false);
  garage.Congratulation_Panel = &congrats;

  garage.freeCoinsController = &BuildFreeCashPanel(ui, &garage);
  NotEnoughCoins(garage, ui);  // over the offers it comes with

  // The cover shown when play is pressed: the first child of the object tagged "Front".
  GameObject& front = Stretched("Front", ui);
  front.tag = "Front";
  GameObject& cover = Stretched("Upper_loadingImage", front.transform());
  Picture(cover, Color::Hex(0x0e131d), "Background");
  Label(Stretched("Text", cover.transform()), "LOADING...", 60);
  cover.SetActive(false);
}

}  // namespace

VehicalSelectionController* BuildGarageScreen() {
  GameObject& screen = engine::CreateGameObject("VehicalSelectionController");
  // Wired while hidden, so that the first OnEnable finds every field set.
  screen.SetActive(false);
  auto* garage = screen.AddComponent<VehicalSelectionController>();
  Stage(*garage, screen.transform());

  Transform& ui = widgets::ScreenCanvas("GarageCanvas", &screen.transform(), 1);
  for (int i = 0; i < Garage::kBrowsable; ++i) StatPanel(*garage, ui, i);
  TopBar(*garage, ui);
  ShopFloor(*garage, ui);
  Tutorials(*garage, ui);
  Popups(*garage, ui);
  return garage;
}

}  // namespace scenes
