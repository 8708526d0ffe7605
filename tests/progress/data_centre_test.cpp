#include "progress/data_centre.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <random>
#include <set>

#include "platform/save_store.h"
#include "platform/temp_data_dir.h"

using engine::SaveStore;

namespace {

class DataCentreTest : public TempDataDirTest {
 protected:
  std::vector<std::string> FileEntries() const {
    std::string text = ReadText(SavePath());
    std::string_view line = std::string_view(text).substr(0, text.find('\n'));
    auto parts = SaveStore::SplitEntries(line);
    return {parts.begin(), parts.end()};
  }
  bool FileHas(const std::string& entry) const {
    auto entries = FileEntries();
    return std::find(entries.begin(), entries.end(), entry) != entries.end();
  }
};

TEST_F(DataCentreTest, FirstRunKeepsTheBuiltInValues) {
  DataCentre::Load();
  EXPECT_EQ(DataCentre::Coins, 0);
  EXPECT_EQ(DataCentre::Score, 0);
  EXPECT_EQ(DataCentre::Stars, 0);
  EXPECT_EQ(DataCentre::LevelsMode_01[0], 1);
  EXPECT_EQ(DataCentre::LevelsMode_01[1], 0);
  EXPECT_EQ(DataCentre::LevelsMode_02[0], 1);
  EXPECT_EQ(DataCentre::LevelsMode_02[29], 0);
  EXPECT_EQ(DataCentre::UnlockEnvironment, (std::array<bool, 3>{true, false, false}));
  EXPECT_EQ(
      std::count(DataCentre::VehicleUnlocked.begin(), DataCentre::VehicleUnlocked.end(), true), 1);
  EXPECT_TRUE(DataCentre::VehicleUnlocked[0]);
  EXPECT_TRUE(DataCentre::isMusic);
  EXPECT_TRUE(DataCentre::isSound);
  EXPECT_FLOAT_EQ(DataCentre::MUSIC, 0.6f);
  EXPECT_FLOAT_EQ(DataCentre::SOUND, 0.6f);
  EXPECT_EQ(DataCentre::Quality_Level, 1);
  EXPECT_TRUE(DataCentre::isControl_Arrow);
  EXPECT_EQ(DataCentre::VehiclePrice[8], 900000);
  EXPECT_EQ(DataCentre::Car_ACCEL_ORIGNAL[6], 22000);
  EXPECT_FLOAT_EQ(DataCentre::LevelsContainerPos_02[29], -4252.0f);
  // Load enters every saved field into the table, so nothing is on disk yet but all is due.
  EXPECT_FALSE(std::filesystem::exists(SavePath()));
  EXPECT_EQ(SaveStore::Entries().size(), 547u);
  EXPECT_TRUE(SaveStore::Changed());
}

TEST_F(DataCentreTest, FirstSaveWritesAll547Entries) {
  DataCentre::Load();
  DataCentre::Save();
  auto entries = FileEntries();
  EXPECT_EQ(entries.size(), 547u);
  EXPECT_EQ(std::set<std::string>(entries.begin(), entries.end()).size(), 547u);
  for (const char* expected :
       {"Coins : 0 : System.Int32", "LastDateAd1 :  : System.String",
        "ContainerPos2 : 4267.3 : System.Single", "ContainerPos1 : -1942 : System.Single",
        "isRateus : True : System.Boolean", "LevelsMode_010 : 1 : System.Int32",
        "LevelsMode_01109 : 0 : System.Int32", "LevelsStar_0250 : 0 : System.Int32",
        "Car_SPEED9 : 0.59 : System.Single", "Car_BRAKES_ORIGNAL0 : 25000 : System.Int32",
        "UnlockEnvironment1 : False : System.Boolean", "DailyRewardArray7 : 2000 : System.Int32",
        "MUSIC : 0.6 : System.Single"}) {
    EXPECT_TRUE(FileHas(expected)) << expected;
  }
  // Fields that are never saved have no key.
  for (const char* key : {"EnvID", "garage_btn", "backButtonDisable", "VehiclePrice0",
                          "LevelsContainerPos_020", "LevelsMode_01110", "LevelsStar_0251"}) {
    EXPECT_FALSE(SaveStore::HasKey(key)) << key;
  }
}

// Sets every saved field away from its first-run value.
void ChangeEverySavedField() {
  DataCentre::CurrentLevel = 7;
  DataCentre::Coins = 123456;
  DataCentre::Score = -5;
  DataCentre::Stars = 3;
  DataCentre::isRateus = false;
  DataCentre::ContainerPos1 = 12.5f;
  DataCentre::ContainerPos2 = -0.25f;
  DataCentre::MUSIC = 0.0f;
  DataCentre::SOUND = 1.0f;
  DataCentre::LevelCompleteMusicValue = 0.33f;
  DataCentre::TotalStars = 99;
  DataCentre::TutorialState = 5;
  DataCentre::isMusic = false;
  DataCentre::isSound = false;
  DataCentre::isControl_Arrow = false;
  DataCentre::Quality_Level = 2;
  DataCentre::SelectedVehicle = 9;
  DataCentre::CurrentVehicleinSelection = 8;
  DataCentre::Upgrade_Level_Increment = false;
  DataCentre::FirstTimeReward = false;
  DataCentre::AdsIncrement2000 = 1;
  DataCentre::AdsIncrement5000 = 2;
  DataCentre::AdsIncrement15000 = 3;
  DataCentre::AdsIncrement50000 = 4;
  DataCentre::LastDateAd1 = "638400000000000000";
  for (size_t i = 0; i < DataCentre::LevelsMode_01.size(); ++i) {
    DataCentre::LevelsMode_01[i] = 1;
    DataCentre::LevelsStar_01[i] = static_cast<int>(i % 4);
  }
  DataCentre::LevelsMode_02.fill(1);
  DataCentre::LevelsStar_02.fill(2);
  DataCentre::UnlockEnvironment.fill(true);
  DataCentre::VehicleUnlocked.fill(true);
  for (size_t v = 0; v < DataCentre::kVehicles; ++v) {
    float f = 0.01f * static_cast<float>(v + 1);
    int n = static_cast<int>(v) + 2;
    for (auto* a : {&DataCentre::Car_SPEED, &DataCentre::Car_ACCEL, &DataCentre::Car_BRAKES,
                    &DataCentre::Car_NITRO, &DataCentre::Car_HAND, &DataCentre::SPEED_IMPOV_DECIMAL,
                    &DataCentre::ACCEL_IMPOV_DECIMAL, &DataCentre::BRAKES_IMPOV_DECIMAL,
                    &DataCentre::NITRO_IMPOV_DECIMAL, &DataCentre::HAND_IMPOV_DECIMAL}) {
      (*a)[v] = f;
    }
    for (auto* a : {&DataCentre::Car_SPEED_ORIGNAL, &DataCentre::Car_NITRO_ORIGNAL,
                    &DataCentre::Car_BRAKES_ORIGNAL, &DataCentre::Car_ACCEL_ORIGNAL,
                    &DataCentre::Car_HAND_ORIGNAL, &DataCentre::Car_SPEED_LEVEL,
                    &DataCentre::Car_NITRO_LEVEL, &DataCentre::Car_BRAKES_LEVEL,
                    &DataCentre::Car_ACCEL_LEVEL, &DataCentre::Car_HAND_LEVEL}) {
      (*a)[v] = n;
    }
  }
  DataCentre::DailyRewardArray.fill(77);
  // Not saved: these must come back as first-run values.
  DataCentre::EnvID = 3;
  DataCentre::garage_btn = true;
  DataCentre::VehiclePrice[0] = 1;
  DataCentre::LevelsContainerPos_02[0] = 1;
}

TEST_F(DataCentreTest, EverySavedFieldSurvivesARestart) {
  DataCentre::Load();
  ChangeEverySavedField();
  DataCentre::Save();
  FreshRun();
  DataCentre::Load();
  EXPECT_EQ(DataCentre::CurrentLevel, 7);
  EXPECT_EQ(DataCentre::Coins, 123456);
  EXPECT_EQ(DataCentre::Score, -5);
  EXPECT_EQ(DataCentre::Stars, 3);
  EXPECT_FALSE(DataCentre::isRateus);
  EXPECT_EQ(DataCentre::ContainerPos1, 12.5f);
  EXPECT_EQ(DataCentre::ContainerPos2, -0.25f);
  EXPECT_EQ(DataCentre::MUSIC, 0.0f);
  EXPECT_EQ(DataCentre::SOUND, 1.0f);
  EXPECT_EQ(DataCentre::LevelCompleteMusicValue, 0.33f);
  EXPECT_EQ(DataCentre::TotalStars, 99);
  EXPECT_EQ(DataCentre::TutorialState, 5);
  EXPECT_FALSE(DataCentre::isMusic || DataCentre::isSound || DataCentre::isControl_Arrow);
  EXPECT_EQ(DataCentre::Quality_Level, 2);
  EXPECT_EQ(DataCentre::SelectedVehicle, 9);
  EXPECT_EQ(DataCentre::CurrentVehicleinSelection, 8);
  EXPECT_FALSE(DataCentre::Upgrade_Level_Increment || DataCentre::FirstTimeReward);
  EXPECT_EQ(DataCentre::AdsIncrement2000 + DataCentre::AdsIncrement5000 * 10 +
                DataCentre::AdsIncrement15000 * 100 + DataCentre::AdsIncrement50000 * 1000,
            4321);
  EXPECT_EQ(DataCentre::LastDateAd1, "638400000000000000");
  EXPECT_EQ(DataCentre::LevelsStar_01[109], 1);
  EXPECT_EQ(DataCentre::LevelsMode_01[109], 1);
  EXPECT_EQ(DataCentre::LevelsMode_02[29], 1);
  EXPECT_EQ(DataCentre::LevelsStar_02[50], 2);
  EXPECT_TRUE(DataCentre::UnlockEnvironment[1] && DataCentre::UnlockEnvironment[2]);
  EXPECT_TRUE(DataCentre::VehicleUnlocked[9]);
  // Seven significant digits: a float that needs more comes back within one step of itself.
  for (size_t v = 0; v < DataCentre::kVehicles; ++v) {
    float f = 0.01f * static_cast<float>(v + 1);
    int n = static_cast<int>(v) + 2;
    EXPECT_FLOAT_EQ(DataCentre::Car_SPEED[v], f);
    EXPECT_FLOAT_EQ(DataCentre::Car_ACCEL[v], f);
    EXPECT_FLOAT_EQ(DataCentre::Car_BRAKES[v], f);
    EXPECT_FLOAT_EQ(DataCentre::Car_NITRO[v], f);
    EXPECT_FLOAT_EQ(DataCentre::Car_HAND[v], f);
    EXPECT_FLOAT_EQ(DataCentre::SPEED_IMPOV_DECIMAL[v], f);
    EXPECT_FLOAT_EQ(DataCentre::ACCEL_IMPOV_DECIMAL[v], f);
    EXPECT_FLOAT_EQ(DataCentre::BRAKES_IMPOV_DECIMAL[v], f);
    EXPECT_FLOAT_EQ(DataCentre::NITRO_IMPOV_DECIMAL[v], f);
    EXPECT_FLOAT_EQ(DataCentre::HAND_IMPOV_DECIMAL[v], f);
    EXPECT_EQ(DataCentre::Car_SPEED_ORIGNAL[v], n);
    EXPECT_EQ(DataCentre::Car_NITRO_ORIGNAL[v], n);
    EXPECT_EQ(DataCentre::Car_BRAKES_ORIGNAL[v], n);
    EXPECT_EQ(DataCentre::Car_ACCEL_ORIGNAL[v], n);
    EXPECT_EQ(DataCentre::Car_HAND_ORIGNAL[v], n);
    EXPECT_EQ(DataCentre::Car_SPEED_LEVEL[v], n);
    EXPECT_EQ(DataCentre::Car_NITRO_LEVEL[v], n);
    EXPECT_EQ(DataCentre::Car_BRAKES_LEVEL[v], n);
    EXPECT_EQ(DataCentre::Car_ACCEL_LEVEL[v], n);
    EXPECT_EQ(DataCentre::Car_HAND_LEVEL[v], n);
  }
  EXPECT_EQ(DataCentre::DailyRewardArray[7], 77);
  EXPECT_EQ(DataCentre::EnvID, 0);
  EXPECT_FALSE(DataCentre::garage_btn);
  EXPECT_EQ(DataCentre::VehiclePrice[0], 0);
  EXPECT_EQ(DataCentre::LevelsContainerPos_02[0], 4267.3f);
}

TEST_F(DataCentreTest, AnOlderFileMissingKeysKeepsInitialValuesAndGainsTheKeys) {
  WriteText(SavePath(), "Coins : 600 : System.Int32 ; LevelsMode_011 : 1 : System.Int32\n");
  DataCentre::Load();
  EXPECT_EQ(DataCentre::Coins, 600);
  EXPECT_EQ(DataCentre::LevelsMode_01[1], 1);
  EXPECT_EQ(DataCentre::Car_SPEED[0], 0.4f);
  EXPECT_EQ(DataCentre::DailyRewardArray[2], 1500);
  DataCentre::Save();
  EXPECT_EQ(FileEntries().size(), 547u);
  EXPECT_TRUE(FileHas("Coins : 600 : System.Int32"));
  EXPECT_TRUE(FileHas("Car_SPEED0 : 0.4 : System.Single"));
}

TEST_F(DataCentreTest, LoadUndoesUnsavedChanges) {
  DataCentre::Load();
  DataCentre::Coins = 600;
  DataCentre::Save();
  DataCentre::Coins = 5000;
  DataCentre::EnvID = 2;
  DataCentre::Load();
  EXPECT_EQ(DataCentre::Coins, 600);
  EXPECT_EQ(DataCentre::EnvID, 2);  // not saved, so Load leaves it alone
}

TEST_F(DataCentreTest, UnlockingModeTwoSurvivesARestart) {
  DataCentre::Load();
  DataCentre::UnlockEnvironment[1] = true;
  DataCentre::Save();
  FreshRun();
  EXPECT_FALSE(DataCentre::UnlockEnvironment[1]);
  DataCentre::Load();
  EXPECT_TRUE(DataCentre::UnlockEnvironment[1]);
}

TEST_F(DataCentreTest, ADamagedEntryLosesOnlyItsOwnField) {
  DataCentre::Load();
  DataCentre::Coins = 600;
  DataCentre::Score = 900;
  DataCentre::Save();
  std::string text = ReadText(SavePath());
  size_t at = text.find("Coins : 600 : System.Int32");
  ASSERT_NE(at, std::string::npos);
  text.replace(at, 26, "Coins : 6x0 : System.Int32");
  WriteText(SavePath(), text);
  FreshRun();
  DataCentre::Load();
  EXPECT_EQ(DataCentre::Coins, 0);
  EXPECT_EQ(DataCentre::Score, 900);
}

// A child process saves in a loop and is killed at a random moment; whatever is left on
// disk must always load as a full record.
TEST_F(DataCentreTest, KillingASaveLoopNeverLeavesAnUnreadableSave) {
  DataCentre::Load();
  DataCentre::Save();
  std::mt19937 random(12345);
  std::uniform_int_distribution<int> delayMicros(0, 15000);
  int lastSeen = -1;
  for (int round = 0; round < 25; ++round) {
    pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      FreshRun();
      DataCentre::Load();
      for (int i = 1;; ++i) {
        DataCentre::Coins = round * 1000000 + i;
        DataCentre::Save();
      }
    }
    usleep(static_cast<useconds_t>(delayMicros(random)));
    kill(child, SIGKILL);
    int status = 0;
    waitpid(child, &status, 0);

    FreshRun();
    // Counted before Load(), which would fill in any key the file had lost.
    ASSERT_EQ(SaveStore::Entries().size(), 547u) << "the file read back is whole, round " << round;
    DataCentre::Coins = -1;
    DataCentre::Load();
    EXPECT_GE(DataCentre::Coins, 0) << "round " << round;
    EXPECT_GE(DataCentre::Coins, lastSeen) << "a save went backwards, round " << round;
    lastSeen = DataCentre::Coins;
    EXPECT_GT(std::filesystem::file_size(SavePath()), 0u);
  }
}

}  // namespace
