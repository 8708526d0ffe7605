// The bus screen: the window rebuilt every frame, "GunPurchased1" read the other way round,
// paging, prices, and purchases that save the spent coins before the key.

#include "garage/weapon_selection.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "menu/loading_script.h"
#include "menu/menu_manager.h"
#include "platform/device.h"
#include "platform/prefs_store.h"
#include "platform/save_store.h"
#include "progress/data_centre.h"
#include "support/test_world.h"

using namespace engine;

namespace {

// Builds the screen by hand from bare objects, so each test controls every list, label and button
// it wires. Tests set the window, the coins or a stored key, then run a frame, because the screen
// redraws itself from those values in its frame update.
class WeaponSelectionTest : public testing_support::WorldTest {
 protected:
  void SetUp() override {
    GameObject& root = CreateGameObject("WeaponSelection");
    screen = root.AddComponent<WeaponSelection>();
    for (int w = 0; w < WeaponSelection::kWindows; ++w) {
      screen->gunWindows.emplace_back(&CreateGameObject("gunWindows[" + std::to_string(w) + "]"));
      screen->BusProperties.emplace_back(
          &CreateGameObject("BusProperties[" + std::to_string(w) + "]"));
    }
    screen->gunLockedControl = &CreateGameObject("gunLockedControl");
    // The order matters: buy button b sits at index b - 2, so buy2 is entry 0 and buy6 entry 4.
    Ref<GameObject>* buys[] = {&screen->buy2, &screen->buy3, &screen->buy4, &screen->buy5,
                               &screen->buy6};
    for (int b = 2; b <= 6; ++b) *buys[b - 2] = &CreateGameObject("buy" + std::to_string(b));
    // The filler text shows up in a comparison if the screen fails to overwrite an entry.
    screen->BusesPrice.assign(5, "stale");
    screen->PriceText = CreateGameObject("PriceText").AddComponent<Text>();
    screen->playButton = &CreateGameObject("playButton");
    screen->TotalCoinsText = CreateGameObject("TotalCoinsText").AddComponent<Text>();
    screen->TotalScoreText = CreateGameObject("TotalScoreText").AddComponent<Text>();
    GameObject& popUp = CreateGameObject("popUp");
    popUp.SetActive(false);
    screen->popUp = &popUp;
    tw.Frames(1);  // past the first run, which reads the stored window
  }

  // Puts the visible state into one line, so a single comparison also catches objects that should
  // be hidden. An unowned second window reads "window1 lock buy2 'Price: 3000'"; the quotes make
  // an empty price visible as ''.
  std::string State() const {
    std::string s;
    for (int w = 0; w < WeaponSelection::kWindows; ++w)
      if (screen->gunWindows[size_t(w)]->activeSelf()) s += "window" + std::to_string(w) + " ";
    s += screen->gunLockedControl->activeSelf() ? "lock " : "";
    for (int b = 2; b <= 6; ++b)
      if (screen->BuyButton(b)->activeSelf()) s += "buy" + std::to_string(b) + " ";
    s += screen->playButton->activeSelf() ? "play " : "";
    s += "'" + screen->PriceText->text + "'";
    return s;
  }

  WeaponSelection* screen = nullptr;
};

TEST_F(WeaponSelectionTest, AFreshInstallationOpensOnTheFreeBus) {
  // The lock starts on, so its absence below proves that the frame turned it off.
  screen->gunLockedControl->SetActive(true);
  tw.Frames(1);
  EXPECT_EQ(State(), "window0 play ''");
  for (const std::string& price : screen->BusesPrice) EXPECT_EQ(price, "");
  EXPECT_TRUE(screen->BusProperties[0]->activeSelf());
  EXPECT_FALSE(screen->BusProperties[1]->activeSelf());
}

// Window 0 hides its lock while "GunPurchased1" is 0, the opposite of the other windows,
// where 1 means owned; with 1 under the key the first window leaves the lock as it was.
TEST_F(WeaponSelectionTest, GunPurchased1IsReadTheOtherWayRound) {
  // Each case gives the lock's state before and after one frame. Window 0 with key 1 appears
  // twice, once from each starting state, because a single case could not tell "left alone" from
  // "set".
  struct Case {
    int window, keyValue;
    bool lockBefore, lockAfter;
  };
  const Case cases[] = {
      {0, 0, true, false}, {0, 1, true, true},  {0, 1, false, false},
      {1, 0, false, true}, {1, 1, true, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("window " + std::to_string(c.window) + ", key " + std::to_string(c.keyValue));
    // Clearing the store keeps the key of one case from reaching the next.
    PrefsStore::DeleteAll();
    PrefsStore::SetInt(c.window == 0 ? "GunPurchased1" : "GunPurchased2", c.keyValue);
    screen->gunWindowInt = c.window;
    screen->gunLockedControl->SetActive(c.lockBefore);
    tw.Frames(1);
    EXPECT_EQ(screen->gunLockedControl->activeSelf(), c.lockAfter);
    // Play is offered on window 0 whatever its key holds, and on window 1 only when the key is 1.
    EXPECT_TRUE(screen->playButton->activeSelf() == (c.window == 0 || c.keyValue == 1));
  }
}

TEST_F(WeaponSelectionTest, UnownedWindowsShowTheirBuyButtonAndPrice) {
  const char* expected[] = {"window0 play ''",
                            "window1 lock buy2 'Price: 3000'",
                            "window2 lock buy3 'Price: 5000'",
                            "window3 lock buy4 'Price: 10000'",
                            "window4 lock buy5 'Price: 15000'",
                            "window5 lock buy6 'Price: 20000'"};
  for (int w = 0; w < WeaponSelection::kWindows; ++w) {
    screen->gunWindowInt = w;
    tw.Frames(1);
    EXPECT_EQ(State(), expected[w]);
    // The list has no entry for the free first window, so window w fills entry w - 1 and the
    // others are blank. Window 3 puts 10000 in entry 2; for window 0 no index matches and all five
    // stay empty.
    for (int i = 0; i < 5; ++i)
      EXPECT_EQ(screen->BusesPrice[size_t(i)],
                i == w - 1 ? std::to_string(WeaponSelection::kPrices[size_t(w)]) : "")
          << "entry " << i;
  }
}

// The steps go 0, 5, 0, 1. The stored value is checked without running a frame, so paging itself
// has to write it.
TEST_F(WeaponSelectionTest, PagingWrapsAndIsStoredEachTime) {
  screen->PrivousWeapon();
  EXPECT_EQ(screen->gunWindowInt, 5);
  EXPECT_EQ(PrefsStore::GetInt("GunWindowInt"), 5);
  screen->NextWeapon();
  EXPECT_EQ(screen->gunWindowInt, 0);
  EXPECT_EQ(PrefsStore::GetInt("GunWindowInt"), 0);
  screen->NextWeapon();
  EXPECT_EQ(PrefsStore::GetInt("GunWindowInt"), 1);
}

TEST_F(WeaponSelectionTest, AWindowIndexOutOfRangeLeavesTheDisplayUntilThePlayerPages) {
  tw.Frames(1);
  const std::string before = State();
  PrefsStore::SetInt("GunWindowInt", 9);
  // Switching the screen off and on makes it read the stored window again; writing the key alone
  // would not change gunWindowInt.
  screen->gameObject().SetActive(false);
  screen->gameObject().SetActive(true);
  EXPECT_EQ(screen->gunWindowInt, 9);
  tw.Frames(2);
  // Index 9 has no window to draw, so the last valid display remains instead of going blank.
  EXPECT_EQ(State(), before);
  // Paging from a bad index lands on an end of the range: 9 goes forward to 0 and -4 goes back to
  // 5. Plain modulo arithmetic over six windows would give 4 and 1 instead.
  screen->NextWeapon();
  EXPECT_EQ(screen->gunWindowInt, 0);
  PrefsStore::SetInt("GunWindowInt", -4);
  screen->gameObject().SetActive(false);
  screen->gameObject().SetActive(true);
  screen->PrivousWeapon();
  EXPECT_EQ(screen->gunWindowInt, 5);
}

// Window 4 would use entry 3 of a list cut to one entry. The price line and the purchase must
// therefore not depend on that list's length.
TEST_F(WeaponSelectionTest, AShortPriceListStillShowsThePriceLine) {
  screen->BusesPrice.resize(1);
  screen->gunWindowInt = 4;
  tw.Frames(1);
  EXPECT_EQ(screen->PriceText->text, "Price: 15000");
  DataCentre::Coins = 15000;
  screen->BuyGun5();
  EXPECT_EQ(PrefsStore::GetInt("GunPurchased5"), 1);
}

TEST_F(WeaponSelectionTest, TooFewCoinsShowThePopupAndSpendNothing) {
  screen->gunWindowInt = 1;
  // One coin below the price of 3000, the closest amount that must be refused. The key must not be
  // created at all, not even with the value 0.
  DataCentre::Coins = 2999;
  screen->BuyGun2();
  EXPECT_TRUE(screen->popUp->activeSelf());
  EXPECT_EQ(DataCentre::Coins, 2999);
  EXPECT_FALSE(PrefsStore::HasKey("GunPurchased2"));
}

TEST_F(WeaponSelectionTest, APurchaseSpendsSavesAndShowsTheBusOwnedNextFrame) {
  screen->gunWindowInt = 1;
  tw.Frames(1);
  // Exactly the price is enough and leaves zero.
  DataCentre::Coins = 3000;
  screen->BuyGun2();
  EXPECT_EQ(DataCentre::Coins, 0);
  EXPECT_EQ(PrefsStore::GetInt("GunPurchased2"), 1);
  // The buy button and the price line clear within the purchase call, before any frame runs, so
  // the bus is not offered again in between. The complete owned display is checked after the next
  // frame.
  EXPECT_FALSE(screen->buy2->activeSelf());
  EXPECT_EQ(screen->PriceText->text, "");
  std::ifstream file(SaveStore::FilePath());
  std::string saved((std::istreambuf_iterator<char>(file)), {});
  EXPECT_NE(saved.find("Coins : 0 : System.Int32"), std::string::npos) << saved;
  tw.Frames(1);
  EXPECT_EQ(State(), "window1 play ''");
  // The screen reads the record when shown: the spent coins stay spent.
  screen->gameObject().SetActive(false);
  screen->gameObject().SetActive(true);
  EXPECT_EQ(DataCentre::Coins, 0);
}

// With neither file writable each write logs its failure, so the log tells the order in
// which the purchase wrote the key and the record: the key first, so that a run cut short
// between them never has spent the coins on a bus it does not own.
TEST_F(WeaponSelectionTest, ThePurchaseWritesTheKeyBeforeSavingTheRecord) {
  // A regular file stands where a folder would be needed, so no data directory can be made beneath
  // it and both writes fail.
  const std::string blocker = tw.dataDir() + "/not-a-folder";
  std::ofstream(blocker) << "x";
  Device::SetDataDirectory(blocker + "/data");
  PrefsStore::Reset();
  SaveStore::Reset();
  DataCentre::Coins = 20000;
  // Earlier messages are dropped so that the lines searched below come from the purchase.
  tw.log().Clear();
  screen->BuyGun6();
  // -1 means not found yet. Only the first match of each message is kept, so a later repeat cannot
  // change the order being compared.
  int save = -1, key = -1;
  const auto& lines = tw.log().Lines();
  for (size_t i = 0; i < lines.size(); ++i) {
    if (save < 0 && lines[i].text.find("cannot write the save file") != std::string::npos)
      save = static_cast<int>(i);
    if (key < 0 && lines[i].text.find("cannot write the settings file") != std::string::npos)
      key = static_cast<int>(i);
  }
  ASSERT_GE(save, 0);
  ASSERT_GE(key, 0);
  EXPECT_LT(key, save);
  // A failed write does not give the coins back: the price is still taken from the record in
  // memory.
  EXPECT_EQ(DataCentre::Coins, 0);
  // Points the device back at the test's own folder before teardown.
  Device::SetDataDirectory(tw.dataDir());
}

// Nothing was bought here, yet window 3 is stored. The value is the window index counted from 0,
// while the purchase keys count from 1, so it belongs with "GunPurchased4".
TEST_F(WeaponSelectionTest, PlayStoresTheWindowWithoutCheckingOwnership) {
  screen->gunWindowInt = 3;
  screen->Play();
  EXPECT_EQ(PrefsStore::GetInt("CurrentWeapon"), 3);
}

TEST_F(WeaponSelectionTest, ClosingThePopupOpensTheFreeCashScreen) {
  GameObject& managerObject = CreateGameObject("MenuManager");
  auto* manager = managerObject.AddComponent<MenuManager>();
  GameObject& freeCashObject = CreateGameObject("freecashPanelAds");
  auto* freeCash = freeCashObject.AddComponent<IMenuController>();
  freeCashObject.SetActive(false);
  screen->freecashPanelAds = freeCash;
  screen->LegalMenus = {freeCash};
  // The weapon screen is put on top by hand, as the menu that the free-cash screen replaces and
  // later returns to.
  manager->TopStack = screen;
  screen->popUp->SetActive(true);
  screen->OkayForPopupClose();
  // The popup closes inside the call, but the change of menu is checked only after two frames.
  EXPECT_FALSE(screen->popUp->activeSelf());
  tw.Frames(2);
  EXPECT_TRUE(freeCashObject.activeSelf());
  EXPECT_FALSE(screen->gameObject().activeSelf());
  // Going back from free cash must bring this screen up again, which shows that the switch
  // remembered where it came from.
  freeCash->SwitchPreviousMenu();
  tw.Frames(2);
  EXPECT_TRUE(screen->gameObject().activeSelf());
}

TEST_F(WeaponSelectionTest, TheTotalsShowTheRecord) {
  // The record is changed directly, without telling the screen, so the labels can only be right if
  // the frame update reads it.
  DataCentre::Coins = 1234;
  DataCentre::Score = 56;
  tw.Frames(1);
  EXPECT_EQ(screen->TotalCoinsText->text, "1234");
  EXPECT_EQ(screen->TotalScoreText->text, "56");
}

}  // namespace
