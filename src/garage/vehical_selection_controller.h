#pragma once
// The garage: the vehicles one at a time on a turntable, the purchase of locked ones, four
// paid upgrades and four upgrades for an advertisement of an owned one, a gift of coins for
// an advertisement, and the play button that starts the chosen mode's scene. Opened from the
// main menu's garage button it is only a shop: no play button.

#include <set>
#include <string>
#include <vector>

#include "menu/i_menu_controller.h"
#include "platform/math.h"
#include "platform/scene.h"
#include "platform/ui.h"

class VehicalSelectionController : public IMenuController {
 public:
  VehicalSelectionController();

  int NewVehicleID = 0;  ///< not used
  engine::Ref<engine::GameObject> BuyPopUp_BuyVehicle;
  /// By vehicle; the first child of each carries the price text.
  std::vector<engine::Ref<engine::GameObject>> BuyVehicleButtons;
  std::vector<engine::Ref<engine::GameObject>> _allVehicals;
  std::vector<engine::Ref<engine::GameObject>> Properties;
  std::vector<engine::Ref<engine::GameObject>> upgrade_Buttons;
  engine::Ref<engine::GameObject> PlayButton;
  engine::Ref<engine::GameObject> Lock;
  engine::Ref<engine::GameObject> PriceObject;
  engine::Ref<engine::Text> price_Lockedvehical_txt;
  engine::Ref<engine::GameObject> NotEnoughCoinsPopUp;
  /// The pop-up's line that says how many coins are missing.
  engine::Ref<engine::Text> NotEnoughCoinsText;
  engine::Ref<engine::Text> TotalCoinsText;
  engine::Ref<engine::Text> TotalScoreText;
  engine::Ref<engine::Text> TotalStarText;
  std::vector<engine::Ref<engine::Image>> speedFillBar;
  std::vector<engine::Ref<engine::Image>> brackeFillBar;  ///< never driven here
  std::vector<engine::Ref<engine::Image>> accelFillBar;
  std::vector<engine::Ref<engine::Image>> nitroFillBar;
  std::vector<engine::Ref<engine::Image>> handFillBar;
  engine::Ref<engine::GameObject> freeCoinsController;
  engine::Ref<engine::GameObject> Tutorial_SpeedUpgrade;
  engine::Ref<engine::GameObject> Tutorial_HandUpgrade;
  engine::Ref<engine::GameObject> Congratulation_Panel;
  engine::Ref<engine::Transform> VehicalPivot;

  /// Vehicles the garage browses: indices 0 to 8 (the record keeps a tenth that is never
  /// shown).
  static constexpr int kBrowsable = 9;
  static constexpr int kUpgradePrice = 500;
  static constexpr int kMaxUpgradeLevel = 4;
  static constexpr float kPivotX = 2.64f;
  static constexpr float kBarGrowth = 0.02f;

  void Start() override;
  void OnEnable() override;
  void OnDisable() override;
  /// Replaces the screen base's step: the back key does nothing here.
  void Update() override;

  void SettingPriceAndBuyButtons();
  /// The four driven bars of the vehicle on show back to empty, to grow again.
  void ResetBars();

  /// The per-step bar increments, computed once per installation; each entry is saved.
  static void upgrade_ACCEL_SETTER_START();
  static void upgrade_SPPED_SETTER_START();
  static void upgrade_NITRO_SETTER_START();
  static void upgrade_HAND_SETTER_START();
  /// All four passes and the flag that they ran, while the flag asks for them.
  static void ComputeUpgradeSteps();

  void NextVehicle();
  void PreviousVehicle();
  void BuyVehical(int VehicleId);
  void YesBuyVehicle();
  void NoBuyVehicle();
  void OkayDontHaveEnoughCoins();
  void Speed_Upgrade(engine::Button* button);
  void Accel_Upgrade(engine::Button* button);
  void Nitro_Upgrade(engine::Button* button);
  void Handling_Upgrade(engine::Button* button);
  void Speed_AD();
  void Accel_AD();
  void Nitro_AD();
  void Hand_AD();
  void Gift_Coins();
  void Tutorial_UpgradeHanding();
  void Back_BtnFromGrage();
  void PlayButtonFunction();

  /// What the short-of-coins pop-up says for `missing` coins ("YOU NEED 400 MORE COINS").
  static std::string MissingCoinsMessage(long long missing);

  /// The scene that play loads for a mode, or empty for no mode.
  static std::string SceneForMode(int envId);

 private:
  enum class Stat { Speed, Accel, Nitro, Hand };
  void PaidUpgrade(Stat stat);
  void AdUpgrade(int code);
  void ShowOnly(int vehicle);
  void HideAllBuyButtons();
  /// The free-cash offers, under the pop-up that says how many of `price` coins are missing.
  void ShortOfCoins(int price);
  void Play(const char* sound);
  /// Whether `vehicle` is a vehicle index the record keeps, logging that it is not.
  static bool ValidVehicle(int vehicle, const char* what);

  template <typename T>
  T* Entry(const std::vector<engine::Ref<T>>& list, int index, const char* name);

  engine::Vector3 GetVehicalPivotPos;
  engine::Ref<engine::GameObject> Upper_loadingImage;
  /// Lists already reported short, so a short list is logged once, not every frame.
  std::set<std::string> warned_;
};
