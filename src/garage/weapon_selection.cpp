/*
 * Keeps a window index in step with the settings store and derives the screen from it every frame.
 * Paging changes and stores the index; a purchase writes the bus's key and saves the reduced
 * coins. Neither redraws the whole screen: the next Update reads the index and the keys again and
 * sets the windows, lock, play button, buy buttons and price line. Window indices start at 0 and
 * bus numbers at 1, so the small offsets in the code convert between the two.
 */
#include "garage/weapon_selection.h"

#include "platform/device.h"
#include "platform/prefs_store.h"
#include "progress/data_centre.h"
#include "progress/totals_text.h"
#include "services/gpg_manager.h"

using engine::PrefsStore;

namespace {

using engine::SetActive;

std::string PurchaseKey(int bus) { return "GunPurchased" + std::to_string(bus); }

// Buses 2 to 6 map to achievements 07 to 11. With no manager instance nothing is unlocked, but the
// purchase stands, because BuyGun has already saved it.
void UnlockAchievementFor(int bus) {
  GPGManager* gpg = GPGManager::Instance();
  if (!gpg) return;
  switch (bus) {
    case 2:
      gpg->UnlockAchievment07();
      break;
    case 3:
      gpg->UnlockAchievment08();
      break;
    case 4:
      gpg->UnlockAchievment09();
      break;
    case 5:
      gpg->UnlockAchievment10();
      break;
    case 6:
      gpg->UnlockAchievment11();
      break;
    default:
      break;
  }
}

}  // namespace

WeaponSelection::WeaponSelection() {
  // The names are plain strings that the compiler does not check against the methods, so renaming
  // a method leaves its exposed name as it was.
  Expose("ManagingGunWindows", &WeaponSelection::ManagingGunWindows);
  Expose("NextWeapon", &WeaponSelection::NextWeapon);
  Expose("PrivousWeapon", &WeaponSelection::PrivousWeapon);
  Expose("BuyGun2", &WeaponSelection::BuyGun2);
  Expose("BuyGun3", &WeaponSelection::BuyGun3);
  Expose("BuyGun4", &WeaponSelection::BuyGun4);
  Expose("BuyGun5", &WeaponSelection::BuyGun5);
  Expose("BuyGun6", &WeaponSelection::BuyGun6);
  Expose("OkayForPopupClose", &WeaponSelection::OkayForPopupClose);
  Expose("Play", &WeaponSelection::Play);
  Expose("Back", &WeaponSelection::Back);
}

void WeaponSelection::OnEnable() {
  DataCentre::Load();
  engine::Device::SetKeepAwake(true);
  gunWindowInt = PrefsStore::GetInt("GunWindowInt");
}

void WeaponSelection::Start() { gunWindowInt = PrefsStore::GetInt("GunWindowInt"); }

void WeaponSelection::Update() {
  ManagingGunWindows();
  totals::WriteAll(TotalCoinsText.Get(), TotalScoreText.Get(), nullptr);
  ShowWindowState();
}

// A window index from a damaged settings file leaves the display as it is.
void WeaponSelection::ManagingGunWindows() {
  if (gunWindowInt < 0 || gunWindowInt >= kWindows) return;
  const size_t shown = static_cast<size_t>(gunWindowInt);
  for (size_t i = 0; i < gunWindows.size(); ++i) SetActive(gunWindows[i], i == shown);
  for (size_t i = 0; i < BusProperties.size(); ++i) SetActive(BusProperties[i], i == shown);
}

void WeaponSelection::ShowWindowState() {
  const int w = gunWindowInt;
  if (w < 0 || w >= kWindows) return;
  if (w == 0) {
    // Read the other way round from the other buses: nothing writes this key, so bus 1
    // shows unlocked while it is 0.
    if (PrefsStore::GetInt(PurchaseKey(1)) == 0) SetActive(gunLockedControl, false);
    SetActive(playButton, true);
    ClearPrices();
    SetPriceLine("");
    ShowBuyButtonOf(0);
    return;
  }
  // Window 3, for example, is bus 4: its key is "GunPurchased4", its price kPrices[3] = 10000 and
  // its label BusesPrice[2], since the labels start at bus 2.
  const int bus = w + 1;
  // Only the exact value 1 counts as owned; a missing key or any other value shows the lock.
  if (PrefsStore::GetInt(PurchaseKey(bus)) == 1) {
    SetActive(gunLockedControl, false);
    ShowBuyButtonOf(0);
    SetActive(playButton, true);
    ClearPrices();
    SetPriceLine("");
    return;
  }
  SetActive(gunLockedControl, true);
  ShowBuyButtonOf(bus);
  SetActive(playButton, false);
  // Emptying the labels first leaves only the shown bus with a price, whichever window was on show
  // before.
  ClearPrices();
  const size_t entry = static_cast<size_t>(w - 1);
  // A label list with too few entries loses only its label; the price line is still written from
  // kPrices.
  if (entry < BusesPrice.size()) {
    BusesPrice[entry] = std::to_string(kPrices[size_t(w)]);
    SetPriceLine("Price: " + BusesPrice[entry]);
  } else {
    SetPriceLine("Price: " + std::to_string(kPrices[size_t(w)]));
  }
}

void WeaponSelection::ClearPrices() {
  for (std::string& price : BusesPrice) price.clear();
}

void WeaponSelection::SetPriceLine(const std::string& text) {
  if (PriceText) PriceText->text = text;
}

void WeaponSelection::ShowBuyButtonOf(int bus) {
  // The loop starts at bus 2, so passing 0 matches no button and hides them all.
  for (int b = 2; b <= kWindows; ++b) SetActive(BuyButton(b), b == bus);
}

engine::Ref<engine::GameObject> WeaponSelection::BuyButton(int bus) const {
  switch (bus) {
    case 2:
      return buy2;
    case 3:
      return buy3;
    case 4:
      return buy4;
    case 5:
      return buy5;
    case 6:
      return buy6;
    default:
      return {};
  }
}

void WeaponSelection::NextWeapon() {
  // Wraps past the last window: from 5 the next would be 6, which is above 5, so 0 is stored.
  gunWindowInt = gunWindowInt + 1 > kWindows - 1 ? 0 : gunWindowInt + 1;
  PrefsStore::SetInt("GunWindowInt", gunWindowInt);
}

void WeaponSelection::PrivousWeapon() {
  gunWindowInt = gunWindowInt - 1 < 0 ? kWindows - 1 : gunWindowInt - 1;
  PrefsStore::SetInt("GunWindowInt", gunWindowInt);
}

void WeaponSelection::BuyGun2() { BuyGun(2); }
void WeaponSelection::BuyGun3() { BuyGun(3); }
void WeaponSelection::BuyGun4() { BuyGun(4); }
void WeaponSelection::BuyGun5() { BuyGun(5); }
void WeaponSelection::BuyGun6() { BuyGun(6); }

// The bus's key is written before the coins are spent and saved: the two live in different
// files, and a run cut short between the writes leaves the bus owned and the coins unspent,
// never the coins spent on a bus the player does not have.
void WeaponSelection::BuyGun(int bus) {
  const int price = kPrices[size_t(bus - 1)];
  // Having exactly the price is enough: 3000 coins buy bus 2 and leave 0.
  if (DataCentre::Coins < price) {
    SetActive(popUp, true);
    return;
  }
  PrefsStore::SetInt(PurchaseKey(bus), 1);
  DataCentre::Coins -= price;
  DataCentre::Save();
  // The button and the price line change at once; the lock sign and the play button follow in the
  // next Update, when ShowWindowState finds the key set to 1.
  SetActive(BuyButton(bus), false);
  UnlockAchievementFor(bus);
  const size_t entry = static_cast<size_t>(bus - 2);
  if (entry < BusesPrice.size()) {
    BusesPrice[entry].clear();
    SetPriceLine(BusesPrice[entry]);
  } else {
    SetPriceLine("");
  }
}

void WeaponSelection::OkayForPopupClose() {
  SetActive(popUp, false);
  SwitchNextMenu(freecashPanelAds);
}

// The window index is stored, not the bus number, so bus 4 is saved as 3.
void WeaponSelection::Play() { PrefsStore::SetInt("CurrentWeapon", gunWindowInt); }

void WeaponSelection::Back() { engine::SceneManager::LoadScene("LevelSelection"); }
