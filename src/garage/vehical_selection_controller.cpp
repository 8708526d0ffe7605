/*
 * Runs the garage: browsing vehicles, buying one, upgrading its stats for coins or an
 * advertisement, and starting a run. DataCentre holds the shared state: CurrentVehicleinSelection
 * is the vehicle on show, SelectedVehicle the one to drive. OnEnable loads the record and builds
 * the view from it; button handlers then change record and view together, and purchases and paid
 * upgrades are saved at once. Update only refreshes the totals and lets the bars grow towards the
 * recorded values, so an upgrade needs no call to redraw its bar.
 */
#include "garage/vehical_selection_controller.h"

#include <algorithm>
#include <string>

#include "ads/ad_manager.h"
#include "menu/menu_manager.h"
#include "menu/ui_sound.h"
#include "platform/log.h"
#include "progress/data_centre.h"
#include "progress/totals_text.h"
#include "rewards/reward_manager.h"
#include "services/gpg_manager.h"

namespace {

constexpr int kVehicleCount = static_cast<int>(DataCentre::kVehicles);

// Accepts null, so a failed Entry lookup or an unset object can be passed straight in. The
// engine's own SetActive is brought in beside it below.
void SetActive(engine::GameObject* go, bool on) {
  if (go) go->SetActive(on);
}
using engine::SetActive;

template <typename T>
void SetAllActive(const std::vector<engine::Ref<T>>& list, bool on) {
  for (const auto& entry : list)
    if (entry) entry->SetActive(on);
}

// Adds one fixed step per call, so per frame, until the fill is above the recorded value or capped
// at 1. It never lowers a bar; ResetBars does that.
void GrowBar(engine::Image* bar, int vehicle, const DataCentre::VehicleFloats& values) {
  if (!bar || vehicle < 0 || vehicle >= kVehicleCount) return;
  if (bar->fillAmount <= values[size_t(vehicle)])
    bar->fillAmount = std::min(1.0f, bar->fillAmount + VehicalSelectionController::kBarGrowth);
}

void StepsFor(DataCentre::VehicleFloats& steps, const DataCentre::VehicleFloats& values) {
  for (size_t i = 0; i < DataCentre::kVehicles; ++i) {
    // A third of the way from the present value to a full bar, because three upgrades lead from
    // level 1 to 4: a value of 0.4 gives steps of 0.2, hence 0.6, 0.8 and 1.0.
    steps[i] = (1.0f - values[i]) / 3.0f;
    DataCentre::Save();
  }
}

}  // namespace

// The scene's lists may be shorter than the vehicles they serve: such an entry is logged
// once per list and the step is skipped.
template <typename T>
T* VehicalSelectionController::Entry(const std::vector<engine::Ref<T>>& list, int index,
                                     const char* name) {
  if (index >= 0 && index < static_cast<int>(list.size()) && list[size_t(index)])
    return list[size_t(index)].Get();
  // The insert succeeds just once per list name, which keeps the lookups Update makes every frame
  // from flooding the log. A second missing vehicle in the same list therefore goes unlogged.
  if (warned_.insert(name).second)
    engine::Log::Warning("garage: ", name, " has no entry for vehicle ", index, "; skipped");
  return nullptr;
}

VehicalSelectionController::VehicalSelectionController() {
  // The strings are what a call by name looks up, so they have to stay as they are even if a
  // method is renamed.
  Expose("NextVehicle", &VehicalSelectionController::NextVehicle);
  Expose("PreviousVehicle", &VehicalSelectionController::PreviousVehicle);
  Expose("BuyVehical", &VehicalSelectionController::BuyVehical);
  Expose("YesBuyVehicle", &VehicalSelectionController::YesBuyVehicle);
  Expose("NoBuyVehicle", &VehicalSelectionController::NoBuyVehicle);
  Expose("OkayDontHaveEnoughCoins", &VehicalSelectionController::OkayDontHaveEnoughCoins);
  Expose("Speed_AD", &VehicalSelectionController::Speed_AD);
  Expose("Accel_AD", &VehicalSelectionController::Accel_AD);
  Expose("Nitro_AD", &VehicalSelectionController::Nitro_AD);
  Expose("Hand_AD", &VehicalSelectionController::Hand_AD);
  Expose("Gift_Coins", &VehicalSelectionController::Gift_Coins);
  Expose("Tutorial_UpgradeHanding", &VehicalSelectionController::Tutorial_UpgradeHanding);
  Expose("Back_BtnFromGrage", &VehicalSelectionController::Back_BtnFromGrage);
  Expose("PlayButtonFunction", &VehicalSelectionController::PlayButtonFunction);
}

// Guards the record's per-vehicle arrays: an index of -1 cast to size_t would become a huge one.
// The text in `what` only tells the log which action was skipped.
bool VehicalSelectionController::ValidVehicle(int vehicle, const char* what) {
  if (vehicle >= 0 && vehicle < kVehicleCount) return true;
  engine::Log::Warning("garage: ", what, " for vehicle index ", vehicle,
                       ", which the record does not keep; skipped");
  return false;
}

std::string VehicalSelectionController::SceneForMode(int envId) {
  switch (envId) {
    case 1:
      return "GamePlay01";
    case 2:
      return "GamePlay02";
    case 3:
      return "FreeRoam";
    default:
      // An empty name means the mode has no scene; PlayButtonFunction then loads nothing.
      return {};
  }
}

// ---- the bar steps

void VehicalSelectionController::upgrade_ACCEL_SETTER_START() {
  StepsFor(DataCentre::ACCEL_IMPOV_DECIMAL, DataCentre::Car_ACCEL);
}
void VehicalSelectionController::upgrade_SPPED_SETTER_START() {
  StepsFor(DataCentre::SPEED_IMPOV_DECIMAL, DataCentre::Car_SPEED);
}
void VehicalSelectionController::upgrade_NITRO_SETTER_START() {
  StepsFor(DataCentre::NITRO_IMPOV_DECIMAL, DataCentre::Car_NITRO);
}
void VehicalSelectionController::upgrade_HAND_SETTER_START() {
  StepsFor(DataCentre::HAND_IMPOV_DECIMAL, DataCentre::Car_HAND);
}

void VehicalSelectionController::ComputeUpgradeSteps() {
  // The steps must come from the values before any upgrade. Worked out again after one, a bar at
  // 0.6 would get a step of 0.13 instead of its 0.2 and never fill by the last level. Clearing and
  // saving the flag prevents that on later starts.
  if (!DataCentre::Upgrade_Level_Increment) return;
  upgrade_ACCEL_SETTER_START();
  upgrade_SPPED_SETTER_START();
  upgrade_NITRO_SETTER_START();
  upgrade_HAND_SETTER_START();
  DataCentre::Upgrade_Level_Increment = false;
  DataCentre::Save();
}

void VehicalSelectionController::Start() { ComputeUpgradeSteps(); }

// ---- shown, hidden, every frame

void VehicalSelectionController::OnEnable() {
  // Loading comes first because everything below reads the record.
  DataCentre::Load();
  DataCentre::CurrentVehicleinSelection = DataCentre::SelectedVehicle;
  // A damaged or older save may name a vehicle the garage does not show.
  if (DataCentre::CurrentVehicleinSelection < 0 ||
      DataCentre::CurrentVehicleinSelection >= kBrowsable) {
    engine::Log::Warning("garage: selected vehicle ", DataCentre::CurrentVehicleinSelection,
                         " is not one the garage shows; showing vehicle 0");
    // Only the vehicle on show is replaced; SelectedVehicle keeps its value until
    // PlayButtonFunction or ShortOfCoins writes an owned one.
    DataCentre::CurrentVehicleinSelection = 0;
  }
  // Cleared before the search, so a failed lookup leaves no cover from an earlier showing behind.
  Upper_loadingImage = nullptr;
  if (engine::GameObject* front = engine::GameObject::FindWithTag("Front")) {
    if (engine::Transform* child = front->transform().GetChild(0))
      Upper_loadingImage = &child->gameObject();
    else
      engine::Log::Warning("garage: the object tagged Front has no child for the loading cover");
  } else {
    engine::Log::Warning("garage: no object tagged Front; play shows no loading cover");
  }
  // State 3 is the step that waits for a speed upgrade; PaidUpgrade takes this prompt down again.
  if (DataCentre::TutorialState == 3) SetActive(Tutorial_SpeedUpgrade, true);
  HideAllBuyButtons();
  ShowOnly(DataCentre::CurrentVehicleinSelection);
  if (VehicalPivot) {
    engine::Vector3 p = VehicalPivot->position();
    // Only x is moved; y and z stay as the scene placed them.
    p.x = kPivotX;
    VehicalPivot->SetPosition(p);
    GetVehicalPivotPos = p;
  }
  // The bars start empty, and Update fills them from here.
  ResetBars();
  SettingPriceAndBuyButtons();
  DataCentre::Save();
  int c = DataCentre::CurrentVehicleinSelection;
  // While garage_btn is set, play stays hidden even for an owned vehicle; Back_BtnFromGrage clears
  // the flag.
  SetActive(PlayButton, !DataCentre::garage_btn && DataCentre::VehicleUnlocked[size_t(c)]);
  if (AdManager* ads = AdManager::Instance()) {
    ads->ShowBanner();
    ads->HideBanner02();
  }
}

void VehicalSelectionController::OnDisable() {
  ResetBars();
  SetAllActive(_allVehicals, false);
  SetAllActive(Properties, false);
}

void VehicalSelectionController::Update() {
  totals::WriteAll(TotalCoinsText.Get(), TotalScoreText.Get(), TotalStarText.Get());
  int c = DataCentre::CurrentVehicleinSelection;
  // The bars follow the record, so a value raised by an upgrade is picked up here on the next
  // frame.
  GrowBar(Entry(speedFillBar, c, "speedFillBar"), c, DataCentre::Car_SPEED);
  GrowBar(Entry(nitroFillBar, c, "nitroFillBar"), c, DataCentre::Car_NITRO);
  GrowBar(Entry(accelFillBar, c, "accelFillBar"), c, DataCentre::Car_ACCEL);
  GrowBar(Entry(handFillBar, c, "handFillBar"), c, DataCentre::Car_HAND);
}

// Empties the bars of the vehicle on show only, so after browsing it has to run once the selection
// has moved.
void VehicalSelectionController::ResetBars() {
  int c = DataCentre::CurrentVehicleinSelection;
  for (engine::Image* bar :
       {Entry(speedFillBar, c, "speedFillBar"), Entry(nitroFillBar, c, "nitroFillBar"),
        Entry(accelFillBar, c, "accelFillBar"), Entry(handFillBar, c, "handFillBar")})
    if (bar) bar->fillAmount = 0.0f;
}

// Switches the view between owned and locked. Both branches set the same controls, because the
// vehicle shown before may have left each of them in the opposite state. Only this vehicle's own
// buy button is touched, which is why browsing also calls HideAllBuyButtons.
void VehicalSelectionController::SettingPriceAndBuyButtons() {
  int c = DataCentre::CurrentVehicleinSelection;
  if (!ValidVehicle(c, "price and buy refresh")) return;
  engine::GameObject* buy = Entry(BuyVehicleButtons, c, "BuyVehicleButtons");
  if (DataCentre::VehicleUnlocked[size_t(c)]) {
    SetActive(buy, false);
    SetActive(PlayButton, !DataCentre::garage_btn);
    if (price_Lockedvehical_txt) price_Lockedvehical_txt->text.clear();
    SetActive(Entry(upgrade_Buttons, c, "upgrade_Buttons"), true);
    SetActive(Lock, false);
    SetActive(PriceObject, false);
    return;
  }
  SetActive(buy, true);
  SetActive(Lock, true);
  SetActive(PriceObject, true);
  std::string price = std::to_string(DataCentre::VehiclePrice[size_t(c)]);
  if (price_Lockedvehical_txt) price_Lockedvehical_txt->text = price;
  if (buy) {
    // The price is expected in a Text on the button's first child. A button without children and a
    // child without a Text both end in the warning.
    engine::Transform* first = buy->transform().GetChild(0);
    engine::Text* text = first ? first->gameObject().GetComponent<engine::Text>() : nullptr;
    if (text)
      text->text = price;
    else
      engine::Log::Warning("garage: buy button ", c, " has no price text as its first child");
  }
  SetActive(PlayButton, false);
  SetActive(Entry(upgrade_Buttons, c, "upgrade_Buttons"), false);
}

// Hiding the whole list first spares the callers from knowing which vehicle was on show before.
void VehicalSelectionController::ShowOnly(int vehicle) {
  SetAllActive(_allVehicals, false);
  SetAllActive(Properties, false);
  SetActive(Entry(_allVehicals, vehicle, "_allVehicals"), true);
  SetActive(Entry(Properties, vehicle, "Properties"), true);
}

void VehicalSelectionController::HideAllBuyButtons() { SetAllActive(BuyVehicleButtons, false); }

// ---- browsing

void VehicalSelectionController::NextVehicle() {
  Play("Click");
  // A reference, so the assignment below moves the shared selection itself, which ResetBars and
  // SettingPriceAndBuyButtons then read.
  int& c = DataCentre::CurrentVehicleinSelection;
  // Wraps round: the step after kBrowsable - 1 is 0.
  c = c + 1 >= kBrowsable ? 0 : c + 1;
  HideAllBuyButtons();
  ShowOnly(c);
  Play("Click2");
  SettingPriceAndBuyButtons();
  ResetBars();
}

void VehicalSelectionController::PreviousVehicle() {
  Play("Click");
  int& c = DataCentre::CurrentVehicleinSelection;
  // Wraps the other way: the step before 0 is kBrowsable - 1. Testing c - 1 first keeps a negative
  // index out of the record.
  c = c - 1 < 0 ? kBrowsable - 1 : c - 1;
  ShowOnly(c);
  Play("Click2");
  HideAllBuyButtons();
  SettingPriceAndBuyButtons();
  ResetBars();
}

// ---- buying

std::string VehicalSelectionController::MissingCoinsMessage(long long missing) {
  // The message asks for one coin at least: 0 or a negative count reads "YOU NEED 1 MORE COIN".
  if (missing < 1) missing = 1;
  return "YOU NEED " + std::to_string(missing) + (missing == 1 ? " MORE COIN" : " MORE COINS");
}

void VehicalSelectionController::ShortOfCoins(int price) {
  // Shared by vehicle purchases and paid upgrades, and it takes no coins. With a price of 500 and
  // a balance of 350 the popup asks for 150 more.
  SetActive(freeCoinsController, true);
  // Wide enough for a price above a negative balance from a damaged save.
  const long long missing = static_cast<long long>(price) - DataCentre::Coins;
  if (NotEnoughCoinsText) NotEnoughCoinsText->text = MissingCoinsMessage(missing);
  SetActive(NotEnoughCoinsPopUp, true);
  // Only a vehicle the player owns becomes the one to drive: a vehicle tried for purchase
  // keeps the selection on the one driven so far.
  const int c = DataCentre::CurrentVehicleinSelection;
  if (c >= 0 && c < kVehicleCount && DataCentre::VehicleUnlocked[size_t(c)])
    DataCentre::SelectedVehicle = c;
  DataCentre::Save();
}

// Takes no payment: it opens either the confirmation or the popup for missing coins. The purchase
// itself happens in YesBuyVehicle, which works on the vehicle on show.
void VehicalSelectionController::BuyVehical(int VehicleId) {
  if (VehicleId < 0 || VehicleId >= static_cast<int>(DataCentre::VehiclePrice.size())) {
    engine::Log::Warning("garage: buy button for vehicle ", VehicleId,
                         ", which has no price; skipped");
    Play("Click");
    return;
  }
  if (DataCentre::Coins < DataCentre::VehiclePrice[size_t(VehicleId)]) {
    ShortOfCoins(DataCentre::VehiclePrice[size_t(VehicleId)]);
  } else {
    Play("Click");
    SetActive(BuyPopUp_BuyVehicle, true);
  }
  Play("Click");
}

void VehicalSelectionController::YesBuyVehicle() {
  Play("Click");
  int c = DataCentre::CurrentVehicleinSelection;
  if (!ValidVehicle(c, "purchase")) return;
  int price = DataCentre::VehiclePrice[size_t(c)];
  // The balance is tested again at the moment of payment, since this handler can be called by name
  // without BuyVehical having run. Coins thus cannot go below zero here.
  if (DataCentre::Coins < price) return;
  DataCentre::Coins -= price;
  DataCentre::VehicleUnlocked[size_t(c)] = true;
  SetActive(Entry(BuyVehicleButtons, c, "BuyVehicleButtons"), false);
  SetActive(PlayButton, !DataCentre::garage_btn);
  if (GPGManager* gpg = GPGManager::Instance()) {
    // These are vehicle indices counted from 0; buying any other vehicle unlocks no achievement.
    if (c == 3) gpg->UnlockAchievment06();
    if (c == 7) gpg->UnlockAchievment07();
    if (c == 9) gpg->UnlockAchievment08();
  }
  SetActive(Entry(upgrade_Buttons, c, "upgrade_Buttons"), true);
  SetActive(Lock, false);
  SetActive(PriceObject, false);
  if (price_Lockedvehical_txt) price_Lockedvehical_txt->text.clear();
  // Saved after both the payment and the unlocking, so the stored record holds the two together.
  DataCentre::Save();
  SetActive(BuyPopUp_BuyVehicle, false);
}

void VehicalSelectionController::NoBuyVehicle() {
  Play("Click");
  SetActive(BuyPopUp_BuyVehicle, false);
}

void VehicalSelectionController::OkayDontHaveEnoughCoins() {
  Play("Click");
  SetActive(NotEnoughCoinsPopUp, false);
}

// ---- upgrades

void VehicalSelectionController::PaidUpgrade(Stat stat) {
  Play("Click");
  // Tested before any stat is touched, so a refused upgrade leaves levels, bars and tutorial as
  // they were.
  if (DataCentre::Coins < kUpgradePrice) {
    ShortOfCoins(kUpgradePrice);
    return;
  }
  int c = DataCentre::CurrentVehicleinSelection;
  if (!ValidVehicle(c, "upgrade")) return;
  size_t i = size_t(c);
  switch (stat) {
    case Stat::Speed:
      // Levels up to 3 may rise, which makes 4 the last. The bar value, the level and, for speed
      // and acceleration, a separate figure raised by 10 move together; nitro and handling have no
      // such figure here.
      if (DataCentre::Car_SPEED_LEVEL[i] <= 3) {
        DataCentre::Car_SPEED[i] += DataCentre::SPEED_IMPOV_DECIMAL[i];
        DataCentre::Car_SPEED_ORIGNAL[i] += 10;
        DataCentre::Car_SPEED_LEVEL[i] += 1;
      }
      break;
    case Stat::Accel:
      if (DataCentre::Car_ACCEL_LEVEL[i] <= 3) {
        DataCentre::Car_ACCEL[i] += DataCentre::ACCEL_IMPOV_DECIMAL[i];
        DataCentre::Car_ACCEL_ORIGNAL[i] += 10;
        DataCentre::Car_ACCEL_LEVEL[i] += 1;
      }
      break;
    case Stat::Nitro:
      if (DataCentre::Car_NITRO_LEVEL[i] <= 3) {
        DataCentre::Car_NITRO[i] += DataCentre::NITRO_IMPOV_DECIMAL[i];
        DataCentre::Car_NITRO_LEVEL[i] += 1;
      }
      break;
    case Stat::Hand:
      if (DataCentre::Car_HAND_LEVEL[i] <= 3) {
        DataCentre::Car_HAND[i] += DataCentre::HAND_IMPOV_DECIMAL[i];
        DataCentre::Car_HAND_LEVEL[i] += 1;
      }
      break;
  }
  DataCentre::Coins -= kUpgradePrice;
  // The tutorial runs through two upgrades: speed at state 3 hides its prompt and, at the end of
  // this method, shows the handling prompt and sets state 4; handling at state 4 hides that one
  // and sets 5.
  const bool speedTutorial = stat == Stat::Speed && DataCentre::TutorialState == 3;
  if (speedTutorial) SetActive(Tutorial_SpeedUpgrade, false);
  if (stat == Stat::Hand && DataCentre::TutorialState == 4) {
    SetActive(Tutorial_HandUpgrade, false);
    DataCentre::TutorialState = 5;
  }
  SetActive(Congratulation_Panel, true);
  DataCentre::Save();
  // Only a speed upgrade that went through moves the tutorial on: one short of coins left
  // the speed prompt up above.
  if (speedTutorial) Tutorial_UpgradeHanding();
}

// The button argument is not used in these four handlers; the stat is fixed by which one is
// called.
void VehicalSelectionController::Speed_Upgrade(engine::Button*) { PaidUpgrade(Stat::Speed); }
void VehicalSelectionController::Accel_Upgrade(engine::Button*) { PaidUpgrade(Stat::Accel); }
void VehicalSelectionController::Nitro_Upgrade(engine::Button*) { PaidUpgrade(Stat::Nitro); }
void VehicalSelectionController::Handling_Upgrade(engine::Button*) { PaidUpgrade(Stat::Hand); }

// Changes no stat itself: it leaves a code in the reward manager's slot for this vehicle and
// starts the advertisements. The code is written first, so that it is in place by the time the
// sequence runs.
void VehicalSelectionController::AdUpgrade(int code) {
  Play("Click");
  int c = DataCentre::CurrentVehicleinSelection;
  if (c < 0 || c >= kVehicleCount) return;
  RewardManager* rewards = RewardManager::Instance();
  if (!rewards) {
    engine::Log::Warning(
        "garage: no reward manager; the upgrade for an advertisement is not offered");
    return;
  }
  *rewards->VehicleSlots()[size_t(c)] = code;
  if (AdManager* ads = AdManager::Instance()) ads->ShowSequence(6);
}

void VehicalSelectionController::Speed_AD() { AdUpgrade(1); }
void VehicalSelectionController::Accel_AD() { AdUpgrade(2); }
// Handling is 3 and nitro 4, the reverse of the order in which PaidUpgrade treats them; the
// numbers must match what the reward manager's slots expect.
void VehicalSelectionController::Hand_AD() { AdUpgrade(3); }
void VehicalSelectionController::Nitro_AD() { AdUpgrade(4); }

void VehicalSelectionController::Gift_Coins() {
  RewardManager* rewards = RewardManager::Instance();
  if (!rewards) {
    engine::Log::Warning("garage: no reward manager; the gift is not offered");
    return;
  }
  // As with the upgrades, the kind of reward is marked before the sequence starts.
  rewards->RewardType_Gift = 1;
  if (AdManager* ads = AdManager::Instance()) ads->ShowSequence(6);
}

void VehicalSelectionController::Tutorial_UpgradeHanding() {
  // Only state 3 passes, so a repeated call, or one by name at another step, cannot set the
  // tutorial back.
  if (DataCentre::TutorialState != 3) return;
  SetActive(Tutorial_HandUpgrade, true);
  DataCentre::TutorialState = 4;
  DataCentre::Save();
}

void VehicalSelectionController::Back_BtnFromGrage() {
  // Play becomes available again for an owned vehicle at the next refresh of the buttons; nothing
  // is redrawn here.
  DataCentre::garage_btn = false;
  Play("Click");
}

void VehicalSelectionController::PlayButtonFunction() {
  Play("Click");
  const int c = DataCentre::CurrentVehicleinSelection;
  // The button shows only for an owned vehicle; a call by name gets no further either.
  if (c < 0 || c >= kVehicleCount || !DataCentre::VehicleUnlocked[size_t(c)]) {
    engine::Log::Warning("garage: vehicle ", c, " is not owned; play is skipped");
    return;
  }
  // The choice is recorded and saved before the scene changes, so the run can find it in the
  // record.
  DataCentre::SelectedVehicle = c;
  DataCentre::Save();
  if (GPGManager* gpg = GPGManager::Instance()) gpg->UnlockAchievment04();
  // Raised before loading begins; without an object tagged Front this is null and nothing shows.
  SetActive(Upper_loadingImage, true);
  std::string scene = SceneForMode(DataCentre::EnvID);
  if (scene.empty()) return;
  if (MenuManager* menus = MenuManager::Instance()) {
    menus->LoadScene(scene);
  } else {
    engine::Log::Warning("garage: no menu manager; loading ", scene, " directly");
    engine::SceneManager::LoadScene(scene);
  }
}

void VehicalSelectionController::Play(const char* sound) { ui_sound::Play(sound); }
