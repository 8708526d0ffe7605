#include "garage/vehical_selection_controller.h"

#include <gtest/gtest.h>

#include "garage/garage_fixture.h"
#include "garage/vehicle_badges.h"
#include "platform/config.h"
#include "platform/log.h"
#include "platform/play_games.h"
#include "platform/ui_navigation.h"
#include "services/gpg_manager.h"

using namespace engine;

namespace {

class GarageTest : public garage_testing::GarageFixture {};

}  // namespace

TEST_F(GarageTest, TheFirstRunComputesTheUpgradeStepsOnceAndSavesThem) {
  Open();
  EXPECT_FALSE(DataCentre::Upgrade_Level_Increment);
  for (size_t i = 0; i < DataCentre::kVehicles; ++i) {
    EXPECT_FLOAT_EQ(DataCentre::SPEED_IMPOV_DECIMAL[i], (1 - DataCentre::Car_SPEED[i]) / 3) << i;
    EXPECT_FLOAT_EQ(DataCentre::HAND_IMPOV_DECIMAL[i], (1 - DataCentre::Car_HAND[i]) / 3) << i;
    EXPECT_FLOAT_EQ(DataCentre::BRAKES_IMPOV_DECIMAL[i], 0.0f) << "brakes get no step";
  }
  EXPECT_TRUE(Saved("Upgrade_Level_Increment : False : System.Boolean"));
  // Once computed, later bar values do not change the steps.
  DataCentre::Car_SPEED[0] = 0.9f;
  VehicalSelectionController::ComputeUpgradeSteps();
  EXPECT_FLOAT_EQ(DataCentre::SPEED_IMPOV_DECIMAL[0], 0.2f);
}

TEST_F(GarageTest, BuyingWithExactlyThePriceLeavesNoCoinsAndIsSaved) {
  for (bool shop : {false, true}) {
    SCOPED_TRACE(shop ? "opened as a shop" : "opened to play");
    DataCentre::VehicleUnlocked[1] = false;
    DataCentre::Coins = 2500;
    DataCentre::garage_btn = shop;
    DataCentre::Save();
    Open();
    garage->NextVehicle();
    ASSERT_EQ(DataCentre::CurrentVehicleinSelection, 1);
    EXPECT_TRUE(Shown(garage->Lock));
    EXPECT_EQ(garage->price_Lockedvehical_txt->text, "2500");
    EXPECT_FALSE(Shown(garage->PlayButton));
    EXPECT_FALSE(Shown(garage->upgrade_Buttons[1]));
    ButtonAt("BuyVehicleButtons[1]")->Press();
    ASSERT_TRUE(Shown(garage->BuyPopUp_BuyVehicle));
    // The confirmation checks the coins again: spent elsewhere while it was open, one coin
    // short buys nothing and the popup stays.
    DataCentre::Coins = 2499;
    ButtonAt("YesBuyVehicle")->Press();
    EXPECT_EQ(DataCentre::Coins, 2499);
    EXPECT_FALSE(DataCentre::VehicleUnlocked[1]);
    EXPECT_TRUE(Shown(garage->BuyPopUp_BuyVehicle));
    EXPECT_TRUE(Shown(garage->Lock));
    DataCentre::Coins = 2500;
    ButtonAt("YesBuyVehicle")->Press();
    EXPECT_EQ(DataCentre::Coins, 0);
    EXPECT_TRUE(DataCentre::VehicleUnlocked[1]);
    EXPECT_TRUE(Saved("Coins : 0 : System.Int32"));
    EXPECT_TRUE(Saved("VehicleUnlocked1 : True : System.Boolean"));
    EXPECT_FALSE(Shown(garage->BuyPopUp_BuyVehicle));
    EXPECT_FALSE(Shown(garage->Lock));
    EXPECT_FALSE(Shown(garage->PriceObject));
    EXPECT_FALSE(Shown(garage->BuyVehicleButtons[1]));
    EXPECT_TRUE(Shown(garage->upgrade_Buttons[1]));
    EXPECT_EQ(Shown(garage->PlayButton), !shop);
    Close();
  }
}

// Short of coins, a purchase and each paid upgrade open the free-cash panel and spend
// nothing. An owned vehicle tried becomes the selected one and the garage opens on it next
// time; a vehicle tried for purchase is not owned, so the selection stays where it was.
TEST_F(GarageTest, ShortOfCoinsOpensFreeCashAndSpendsNothing) {
  const struct {
    const char* button;
    int vehicle;
    int coins;
    int selectedBefore, selectedAfter;
    const char* says;  // the pop-up over the offers
  } cases[] = {
      {"BuyVehicleButtons[2]", 2, 7999, 0, 0, "YOU NEED 1 MORE COIN"},
      {"BuyVehicleButtons[8]", 8, 0, 1, 1, "YOU NEED 900000 MORE COINS"},
      {"upgrade_Buttons[0]/Speed_Upgrade", 0, 499, 1, 0, "YOU NEED 1 MORE COIN"},
      {"upgrade_Buttons[1]/Accel_Upgrade", 1, 499, 0, 1, "YOU NEED 1 MORE COIN"},
      {"upgrade_Buttons[0]/Nitro_Upgrade", 0, 499, 1, 0, "YOU NEED 1 MORE COIN"},
      {"upgrade_Buttons[0]/Handling_Upgrade", 0, 499, 0, 0, "YOU NEED 1 MORE COIN"},
      {"upgrade_Buttons[0]/Speed_Upgrade", 0, 100, 0, 0, "YOU NEED 400 MORE COINS"},
      // A damaged save's debt counts too.
      {"upgrade_Buttons[0]/Speed_Upgrade", 0, -250, 0, 0, "YOU NEED 750 MORE COINS"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.button);
    DataCentre::Coins = c.coins;
    DataCentre::VehicleUnlocked[1] = true;
    DataCentre::SelectedVehicle = c.selectedBefore;
    DataCentre::Save();
    Open();
    while (DataCentre::CurrentVehicleinSelection != c.vehicle) garage->NextVehicle();
    const DataCentre::VehicleInts levels = DataCentre::Car_SPEED_LEVEL;
    engine::Button* button = ButtonAt(c.button);
    ASSERT_NE(button, nullptr);
    button->Press();
    EXPECT_TRUE(Shown(garage->freeCoinsController));
    ASSERT_TRUE(Shown(garage->NotEnoughCoinsPopUp));
    EXPECT_EQ(garage->NotEnoughCoinsText->text, c.says);
    // Over the offers: its OK is what a tap reaches first, and OK uncovers them.
    engine::GameObject* okay = Child("OkayDontHaveEnoughCoins");
    ASSERT_NE(okay, nullptr);
    EXPECT_TRUE(engine::DrawnOver(*okay, *garage->freeCoinsController));
    okay->GetComponent<engine::Button>()->Press();
    EXPECT_FALSE(Shown(garage->NotEnoughCoinsPopUp));
    EXPECT_TRUE(Shown(garage->freeCoinsController));
    EXPECT_FALSE(Shown(garage->BuyPopUp_BuyVehicle));
    EXPECT_FALSE(Shown(garage->Congratulation_Panel));
    EXPECT_EQ(DataCentre::Coins, c.coins);
    EXPECT_EQ(DataCentre::Car_SPEED_LEVEL, levels);
    EXPECT_TRUE(Saved("SelectedVehicle : " + std::to_string(c.selectedAfter) + " : System.Int32"));
    garage->freeCoinsController->SetActive(false);
    Close();
    Open();
    EXPECT_EQ(DataCentre::CurrentVehicleinSelection, c.selectedAfter);
    Close();
  }
}

TEST_F(GarageTest, ThreeSpeedUpgradesReachTheTopAndLeaveTheButtonInert) {
  DataCentre::Coins = 2000;
  DataCentre::Save();
  Open();
  engine::Button* speed = ButtonAt("upgrade_Buttons[0]/Speed_Upgrade");
  engine::Button* speedAd = ButtonAt("upgrade_Buttons[0]/Speed_AD");
  ASSERT_NE(speed, nullptr);
  ASSERT_NE(speedAd, nullptr);
  for (int step = 1; step <= 3; ++step) {
    tw.Frames(1);  // the guard looks at the level every frame
    ASSERT_TRUE(speed->IsInteractable()) << "step " << step;
    ASSERT_TRUE(speedAd->IsInteractable()) << "step " << step;
    speed->Press();
    EXPECT_EQ(DataCentre::Car_SPEED_LEVEL[0], step + 1);
    EXPECT_TRUE(Shown(garage->Congratulation_Panel));
    tw.Advance(2.0f);
    EXPECT_FALSE(Shown(garage->Congratulation_Panel)) << "it closes itself within 2 s";
  }
  EXPECT_NEAR(DataCentre::Car_SPEED[0], 1.0f, 1e-5f);
  EXPECT_EQ(DataCentre::Car_SPEED_ORIGNAL[0], 100 + 30);  // first-run 100, three steps of 10
  EXPECT_EQ(DataCentre::Coins, 500);
  EXPECT_TRUE(Saved("Car_SPEED_LEVEL0 : 4 : System.Int32"));
  tw.Frames(1);
  EXPECT_FALSE(speed->IsInteractable());
  // A video would raise nothing either: its button is inert on the full stat, and the
  // other stats' video buttons stay usable.
  EXPECT_FALSE(speedAd->IsInteractable());
  EXPECT_TRUE(ButtonAt("upgrade_Buttons[0]/Hand_AD")->IsInteractable());
  speed->Press();
  EXPECT_EQ(DataCentre::Coins, 500) << "an inert button takes nothing";
  EXPECT_EQ(DataCentre::Car_SPEED_LEVEL[0], 4);
  // Nitro and handling upgrades change no physics value.
  const auto nitroBefore = DataCentre::Car_NITRO_ORIGNAL;
  const auto accelBefore = DataCentre::Car_ACCEL_ORIGNAL;
  ButtonAt("upgrade_Buttons[0]/Nitro_Upgrade")->Press();
  EXPECT_EQ(DataCentre::Car_NITRO_LEVEL[0], 2);
  EXPECT_EQ(DataCentre::Car_NITRO_ORIGNAL, nitroBefore);
  EXPECT_EQ(DataCentre::Car_ACCEL_ORIGNAL, accelBefore);
}

TEST_F(GarageTest, ACongratulationPanelClosesOnATap) {
  DataCentre::Coins = 500;
  Open();
  ButtonAt("upgrade_Buttons[0]/Accel_Upgrade")->Press();
  ASSERT_TRUE(Shown(garage->Congratulation_Panel));
  ButtonAt("Congratulation_Panel")->Press();
  EXPECT_FALSE(Shown(garage->Congratulation_Panel));
}

TEST_F(GarageTest, BarsGrowToTheirValuesByAFixedStepAFrame) {
  Open();
  Image* bar = garage->speedFillBar[0].Get();
  ASSERT_NE(bar, nullptr);
  float before = bar->fillAmount;
  EXPECT_LE(before, VehicalSelectionController::kBarGrowth) << "they start from empty";
  tw.Frames(5);
  EXPECT_NEAR(bar->fillAmount - before, 5 * VehicalSelectionController::kBarGrowth, 1e-4f);
  tw.Frames(60);
  EXPECT_GT(bar->fillAmount, DataCentre::Car_SPEED[0]);
  EXPECT_LE(bar->fillAmount, DataCentre::Car_SPEED[0] + VehicalSelectionController::kBarGrowth);
  garage->NextVehicle();
  EXPECT_FLOAT_EQ(garage->speedFillBar[1]->fillAmount, 0.0f)
      << "the new vehicle's bars start empty";
}

TEST_F(GarageTest, BrowsingWrapsOverTheNineVehicles) {
  Open();
  garage->PreviousVehicle();
  EXPECT_EQ(DataCentre::CurrentVehicleinSelection, 8);
  EXPECT_TRUE(Shown(garage->_allVehicals[8]));
  EXPECT_EQ(garage->price_Lockedvehical_txt->text, "900000");
  garage->NextVehicle();
  EXPECT_EQ(DataCentre::CurrentVehicleinSelection, 0);
  EXPECT_FALSE(Shown(garage->_allVehicals[8]));
  EXPECT_TRUE(Shown(garage->_allVehicals[0]));
  EXPECT_TRUE(Shown(garage->Properties[0]));
  EXPECT_EQ(DataCentre::SelectedVehicle, 0) << "browsing chooses nothing";
}

// The gift pays 500 coins for each watched video, once, and the balance is on disk at once.
TEST_F(GarageTest, TheGiftPaysOncePerWatchedVideoAndIsSavedAtOnce) {
  Open();
  for (int video = 1; video <= 2; ++video) {
    ButtonAt("Gift_Coins")->Press();
    ASSERT_TRUE(ShowingNetwork().has_value()) << "video " << video;
    CompleteAd();
    EXPECT_EQ(DataCentre::Coins, 500 * video);
    EXPECT_TRUE(Saved("Coins : " + std::to_string(500 * video) + " : System.Int32"));
    // A second report of the same view pays nothing.
    tw.Advance(0.2f);
    RewardManager::Instance()->ManageAllRewards();
    EXPECT_EQ(DataCentre::Coins, 500 * video);
    tw.Advance(2.0f);  // the rewarded placement loads again
  }
}

TEST_F(GarageTest, AnUpgradeForAVideoRaisesTheVehicleOnShow) {
  DataCentre::VehicleUnlocked[2] = true;
  DataCentre::Save();
  Open();
  garage->NextVehicle();
  garage->NextVehicle();
  ButtonAt("upgrade_Buttons[2]/Nitro_AD")->Press();
  EXPECT_EQ(RewardManager::Instance()->RewardTypeVehicle_03, 4);
  ASSERT_TRUE(ShowingNetwork().has_value());
  CompleteAd();
  EXPECT_EQ(DataCentre::Car_NITRO_LEVEL[2], 2);
  EXPECT_EQ(DataCentre::Coins, 0);
  // The level in numbers follows the record, whoever raised it.
  tw.Frames(1);
  engine::GameObject* level = Child("Properties[2]/NITROLevel");
  ASSERT_NE(level, nullptr);
  EXPECT_EQ(level->GetComponent<engine::Text>()->text, "LEVEL 2 / 4");
}

TEST_F(GarageTest, TheVehicleOnShowIsMarkedSelectedOwnedOrNeither) {
  DataCentre::VehicleUnlocked[2] = true;
  DataCentre::VehicleUnlocked[1] = false;
  DataCentre::SelectedVehicle = 2;
  DataCentre::Save();
  Open();
  auto marks = [&] {
    std::string shown;
    if (Shown(Child("SelectedBadge"))) shown += "SELECTED";
    if (Shown(Child("OwnedBadge"))) shown += "OWNED";
    if (Shown(garage->PriceObject)) shown += "PRICE";
    return shown;
  };
  EXPECT_EQ(DataCentre::CurrentVehicleinSelection, 2);
  EXPECT_EQ(marks(), "SELECTED");
  // The marks follow the record on the next frame, the one the browse is drawn in.
  garage->PreviousVehicle();
  tw.Frames(1);
  EXPECT_EQ(marks(), "PRICE") << "vehicle 1 is locked";
  garage->PreviousVehicle();
  tw.Frames(1);
  EXPECT_EQ(marks(), "OWNED") << "vehicle 0 is owned, not the one driven";
  // Indices the record does not keep are never marked.
  for (int shown : {-1, 10, 99})
    EXPECT_EQ(VehicleBadges::MarkOf(shown), VehicleBadges::Mark::None) << shown;
}

TEST_F(GarageTest, TheLevelInNumbersIsClampedAndTheLastLevelReadsMax) {
  const struct {
    int level;
    const char* caption;
    const char* price;
  } cases[] = {{1, "LEVEL 1 / 4", "500"}, {3, "LEVEL 3 / 4", "500"}, {4, "LEVEL 4 / 4", "MAX"},
               {0, "LEVEL 1 / 4", "500"}, {9, "LEVEL 4 / 4", "MAX"}, {-3, "LEVEL 1 / 4", "500"}};
  Open();
  engine::GameObject* level = Child("Properties[0]/SPEEDLevel");
  engine::GameObject* price = Child("upgrade_Buttons[0]/Speed_Upgrade/Price");
  engine::GameObject* coin = Child("upgrade_Buttons[0]/Speed_Upgrade/CoinIcon");
  ASSERT_TRUE(level && price && coin);
  for (const auto& c : cases) {
    DataCentre::Car_SPEED_LEVEL[0] = c.level;
    tw.Frames(1);
    EXPECT_EQ(level->GetComponent<engine::Text>()->text, c.caption) << c.level;
    EXPECT_EQ(price->GetComponent<engine::Text>()->text, c.price) << c.level;
    EXPECT_EQ(coin->activeSelf(), std::string(c.price) != "MAX") << c.level;
  }
}

TEST_F(GarageTest, TheTutorialGoesFromSpeedToHandlingToItsEnd) {
  DataCentre::TutorialState = 3;
  DataCentre::Coins = 499;
  DataCentre::Save();
  Open();
  ASSERT_TRUE(Shown(garage->Tutorial_SpeedUpgrade));
  EXPECT_FALSE(Shown(garage->Tutorial_HandUpgrade));
  // Short of coins the upgrade is not made: the speed prompt stays, alone, at its step.
  ButtonAt("upgrade_Buttons[0]/Speed_Upgrade")->Press();
  EXPECT_TRUE(Shown(garage->freeCoinsController));
  EXPECT_TRUE(Shown(garage->Tutorial_SpeedUpgrade));
  EXPECT_FALSE(Shown(garage->Tutorial_HandUpgrade));
  EXPECT_EQ(DataCentre::TutorialState, 3);
  garage->freeCoinsController->SetActive(false);
  DataCentre::Coins = 1000;
  ButtonAt("upgrade_Buttons[0]/Speed_Upgrade")->Press();
  EXPECT_FALSE(Shown(garage->Tutorial_SpeedUpgrade));
  EXPECT_TRUE(Shown(garage->Tutorial_HandUpgrade));
  EXPECT_EQ(DataCentre::TutorialState, 4);
  EXPECT_TRUE(Saved("TutorialState : 4 : System.Int32"));
  ButtonAt("upgrade_Buttons[0]/Handling_Upgrade")->Press();
  EXPECT_FALSE(Shown(garage->Tutorial_HandUpgrade));
  EXPECT_EQ(DataCentre::TutorialState, 5);
  EXPECT_TRUE(Saved("TutorialState : 5 : System.Int32"));
  // The tutorial control does nothing outside its step.
  garage->Tutorial_UpgradeHanding();
  EXPECT_EQ(DataCentre::TutorialState, 5);
}

TEST_F(GarageTest, ABuyButtonOutsideThePriceTableIsLoggedAndSkipped) {
  DataCentre::Coins = 1000000;
  Open();
  for (int id : {-1, 12, 40}) {
    garage->BuyVehical(id);
    EXPECT_FALSE(Shown(garage->BuyPopUp_BuyVehicle)) << id;
    EXPECT_FALSE(Shown(garage->freeCoinsController)) << id;
  }
  EXPECT_TRUE(tw.log().Contains("which has no price"));
  EXPECT_EQ(DataCentre::Coins, 1000000);
}

// A garage whose scene lacks the "Front" object and whose lists are short: every step that
// needs a missing entry is logged and skipped, the rest of the screen works.
TEST_F(GarageTest, MissingObjectsAndShortListsAreLoggedAndSkipped) {
  GameObject& go = CreateGameObject("BareGarage");
  go.SetActive(false);
  auto* bare = go.AddComponent<VehicalSelectionController>();
  // One entry for nine vehicles.
  bare->speedFillBar = {CreateGameObject("Bar").AddComponent<Image>(Color::White())};
  GameObject& lock = CreateGameObject("BareLock");
  bare->Lock = &lock;
  DataCentre::Coins = 3000;
  DataCentre::Save();
  Destroy(&garage->gameObject());
  tw.Frames(1);
  go.SetActive(true);
  tw.Frames(2);
  bare->NextVehicle();
  tw.Frames(2);
  EXPECT_TRUE(lock.activeSelf()) << "vehicle 1 is locked";
  bare->BuyVehical(1);
  bare->YesBuyVehicle();
  EXPECT_EQ(DataCentre::Coins, 500);
  EXPECT_FALSE(lock.activeSelf());
  bare->PlayButtonFunction();
  EXPECT_TRUE(tw.log().Contains("no object tagged Front"));
  EXPECT_TRUE(tw.log().Contains("_allVehicals has no entry"));
  EXPECT_TRUE(tw.log().Contains("speedFillBar has no entry for vehicle 1"));
}

TEST_F(GarageTest, PlayLoadsTheSceneOfTheChosenMode) {
  EXPECT_EQ(VehicalSelectionController::SceneForMode(1), "GamePlay01");
  EXPECT_EQ(VehicalSelectionController::SceneForMode(2), "GamePlay02");
  EXPECT_EQ(VehicalSelectionController::SceneForMode(3), "FreeRoam");
  EXPECT_EQ(VehicalSelectionController::SceneForMode(0), "");
  EXPECT_EQ(VehicalSelectionController::SceneForMode(4), "");
}

// Buying the fourth vehicle reports achievement 06, the eighth 07, and play reports 04, to
// the play-games service the player is signed in to.
TEST_F(GarageTest, APurchaseAndPlayReportTheirAchievements) {
  tw.world().AddSystem<PlayGamesSystem>();
  PlayGamesService::SetSignInSucceeds(true);
  PlayGamesService::Activate();
  PlayGamesService::Authenticate([](bool) {});
  tw.Frames(2);
  ASSERT_TRUE(PlayGamesService::IsAuthenticated());
  auto ids = Config::StringArray("playgames.achievement_ids").value_or(std::vector<std::string>{});
  ASSERT_GE(ids.size(), 8u);
  auto* gpg = CreateGameObject("GPGManager").AddComponent<GPGManager>();
  gpg->AchievementIDs = ids;
  tw.Frames(1);

  DataCentre::Coins = 15000;
  DataCentre::Save();
  Open();
  for (int i = 0; i < 3; ++i) garage->NextVehicle();
  garage->BuyVehical(3);
  garage->YesBuyVehicle();
  ASSERT_TRUE(DataCentre::VehicleUnlocked[3]);
  tw.Frames(2);
  EXPECT_TRUE(PlayGamesService::Achievement(ids[5]).unlocked) << "achievement 06";
  EXPECT_FALSE(PlayGamesService::Achievement(ids[3]).unlocked);
  // The eighth vehicle (index 7) reports achievement 07; 08 waits for the last one.
  DataCentre::Coins = DataCentre::VehiclePrice[7];
  for (int i = 0; i < 4; ++i) garage->NextVehicle();
  ASSERT_EQ(DataCentre::CurrentVehicleinSelection, 7);
  garage->BuyVehical(7);
  garage->YesBuyVehicle();
  ASSERT_TRUE(DataCentre::VehicleUnlocked[7]);
  tw.Frames(2);
  EXPECT_TRUE(PlayGamesService::Achievement(ids[6]).unlocked) << "achievement 07";
  EXPECT_FALSE(PlayGamesService::Achievement(ids[7]).unlocked) << "achievement 08";
  for (int i = 0; i < 4; ++i) garage->PreviousVehicle();
  ASSERT_EQ(DataCentre::CurrentVehicleinSelection, 3);
  garage->PlayButtonFunction();
  tw.Frames(2);
  EXPECT_TRUE(PlayGamesService::Achievement(ids[3]).unlocked) << "achievement 04";
  EXPECT_EQ(DataCentre::SelectedVehicle, 3);
}

// A saved selection the garage does not browse (an older or damaged file) opens on vehicle 0.
TEST_F(GarageTest, ASelectionOutsideTheBrowsedVehiclesOpensOnTheFirst) {
  for (int selected : {9, -2, 40}) {
    DataCentre::SelectedVehicle = selected;
    DataCentre::Save();
    Open();
    EXPECT_EQ(DataCentre::CurrentVehicleinSelection, 0) << selected;
    EXPECT_TRUE(Shown(garage->_allVehicals[0])) << selected;
    Close();
  }
  EXPECT_TRUE(tw.log().Contains("is not one the garage shows"));
}
