#pragma once
// The bus screen: six buses, one per window, paged with next and previous; buses 2 to 6
// are bought with coins, bus 1 is free, and play stores the window on show. Ownership and
// the window last shown live in the settings store ("GunPurchased<b>", "GunWindowInt",
// "CurrentWeapon"); the coins are the progress record's. Every frame rebuilds the window,
// the lock, the buy buttons and the price line from the window index and those keys.

#include <array>
#include <string>
#include <vector>

#include "menu/i_menu_controller.h"
#include "platform/scene.h"
#include "platform/ui.h"

class WeaponSelection : public IMenuController {
 public:
  WeaponSelection();

  /// The window on show, 0 to 5.
  int gunWindowInt = 0;
  std::vector<engine::Ref<engine::GameObject>> gunWindows;
  std::vector<engine::Ref<engine::GameObject>> BusProperties;
  /// The lock sign over a bus not yet owned.
  engine::Ref<engine::GameObject> gunLockedControl;
  engine::Ref<engine::GameObject> buy2;
  engine::Ref<engine::GameObject> buy3;
  engine::Ref<engine::GameObject> buy4;
  engine::Ref<engine::GameObject> buy5;
  engine::Ref<engine::GameObject> buy6;
  /// Price labels of buses 2 to 6 (entries 0 to 4), rewritten every frame.
  std::vector<std::string> BusesPrice;
  engine::Ref<engine::Text> PriceText;
  engine::Ref<engine::GameObject> playButton;
  engine::Ref<engine::Text> TotalCoinsText;
  engine::Ref<engine::Text> TotalScoreText;
  /// Shown when the coins are short.
  engine::Ref<engine::GameObject> popUp;
  /// The free-cash offers screen that the popup leads to.
  engine::Ref<IMenuController> freecashPanelAds;

  static constexpr int kWindows = 6;
  /// Price of bus b (window b - 1); bus 1 is free.
  static constexpr std::array<int, kWindows> kPrices = {0, 3000, 5000, 10000, 15000, 20000};

  /// Shown: reads the record and the window last shown, keeps the screen awake.
  void OnEnable() override;
  void Start() override;
  /// The refresh; it replaces the screen base's step, so the back key does nothing here.
  void Update() override;

  void ManagingGunWindows();
  void NextWeapon();
  void PrivousWeapon();
  void BuyGun2();
  void BuyGun3();
  void BuyGun4();
  void BuyGun5();
  void BuyGun6();
  void OkayForPopupClose();
  void Play();
  /// Loads the scene "LevelSelection".
  void Back();

  /// The buy button of bus b (2 to 6); empty for any other b.
  engine::Ref<engine::GameObject> BuyButton(int bus) const;

 private:
  void BuyGun(int bus);
  void ShowWindowState();
  void ClearPrices();
  void SetPriceLine(const std::string& text);
  void ShowBuyButtonOf(int bus);
};
