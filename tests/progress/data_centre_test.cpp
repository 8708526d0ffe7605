/*
 * Drives the static DataCentre record through first runs, restarts, older and damaged files,
 * batches and killed processes, and checks it against both the SaveStore table and the text on
 * disk. A usual pass changes fields, calls Save, calls FreshRun to drop what is held in memory
 * while the file stays, then calls Load and compares. Record and table are shared by the whole
 * process, so what a test sees depends on the order of these calls. Two helpers walk the field
 * list in the same order to cover the entire record, including the fields that are not saved.
 */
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
#include "progress/data_centre_fields.h"

using engine::SaveStore;

namespace {

// Reads the save file directly and not through SaveStore's table, so a test can tell what reached
// the disk from what is only held in memory.
class DataCentreTest : public TempDataDirTest {
 protected:
  // Takes the text up to the first line break, or the whole text when there is none. The line is a
  // view of a local string, so the entries are copied into strings of their own before it goes
  // away.
  std::vector<std::string> FileEntries() const {
    std::string text = ReadText(SavePath());
    std::string_view line = std::string_view(text).substr(0, text.find('\n'));
    auto parts = SaveStore::SplitEntries(line);
    return {parts.begin(), parts.end()};
  }
  // Compares whole entries, key, value and type together: "Coins : 60" would not match "Coins :
  // 600 : System.Int32".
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
  // A count of one together with element 0 being true means that no other vehicle starts unlocked.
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
  // A set drops repeats, so the same size here shows that no entry was written twice.
  EXPECT_EQ(std::set<std::string>(entries.begin(), entries.end()).size(), 547u);
  // An array element's key is the field name with the index put straight after it:
  // LevelsMode_01[109] becomes LevelsMode_01109, and LevelsStar_02[50] becomes LevelsStar_0250.
  // The list covers the four value types, an empty string and the last elements of some arrays.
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

// A value of each field's kind, different for each element and field and from its first-run
// value; text with the file's separators in it.
struct ChangedValue {
  // Number of the element in the walk over the fields, counted from 0. Element 7 turns an int 0
  // into 1007, a float into 1.0 and a string into "a : b ; c7"; a bool can only flip.
  int salt;
  int operator()(int initial) const { return initial + 1000 + salt; }
  // Multiples of 1/8 below 100 need few digits, so they come back exactly.
  float operator()(float) const { return 0.125f * static_cast<float>(salt + 1); }
  bool operator()(bool initial) const { return !initial; }
  std::string operator()(std::string_view) const { return "a : b ; c" + std::to_string(salt); }
};

// Sets every field of the record, saved or not, away from its first-run value.
void ChangeEveryField() {
  // Goes up once per element, saved or not. ExpectEveryFieldAfterARestart must count the same way,
  // or it would expect another element's value.
  int salt = 0;
  for (const progress::RecordField& f : progress::RecordFields()) {
    std::visit(
        [&](const auto& r) {
          // Arrays have a size; a single field is reached through a pointer. The branch that does
          // not fit is never instantiated, so one lambda serves each kind of reference.
          if constexpr (requires { r.field.size(); }) {
            for (std::size_t i = 0; i < r.field.size(); ++i)
              r.field[i] = ChangedValue{salt++}(r.initial[i]);
          } else {
            *r.field = ChangedValue{salt++}(r.initial);
          }
        },
        f.ref);
  }
}

// After a restart each saved field holds the changed value and every other its first-run one.
void ExpectEveryFieldAfterARestart() {
  int salt = 0;
  for (const progress::RecordField& f : progress::RecordFields()) {
    std::visit(
        [&](const auto& r) {
          auto expect = [&](const auto& now, const auto& initial, std::size_t i) {
            // Worked out before the saved check, so that unsaved fields use up their number too
            // and the count stays level with ChangeEveryField.
            auto changed = ChangedValue{salt++}(initial);
            // If the changed value equalled the first-run one, a field that was never stored would
            // pass unnoticed. A failure leaves only this lambda, and the walk goes on.
            ASSERT_NE(changed, initial) << f.name << "[" << i << "]";
            if (f.saved) {
              EXPECT_EQ(now, changed) << f.name << "[" << i << "] was saved";
            } else {
              EXPECT_EQ(now, initial) << f.name << "[" << i << "] is not saved";
            }
          };
          if constexpr (requires { r.field.size(); }) {
            for (std::size_t i = 0; i < r.field.size(); ++i) expect(r.field[i], r.initial[i], i);
          } else {
            expect(*r.field, r.initial, 0);
          }
        },
        f.ref);
  }
}

TEST_F(DataCentreTest, EverySavedFieldSurvivesARestart) {
  DataCentre::Load();
  ChangeEveryField();
  DataCentre::Save();
  FreshRun();
  DataCentre::Load();
  ExpectEveryFieldAfterARestart();
}

// Neither Save nor Load is called, so these values come from the reset alone, for unsaved fields
// such as EnvID as well.
TEST_F(DataCentreTest, AFreshRunBringsBackTheFirstRunValues) {
  ChangeEveryField();
  FreshRun();
  EXPECT_EQ(DataCentre::Coins, 0);
  EXPECT_EQ(DataCentre::EnvID, 0);
  EXPECT_EQ(DataCentre::Quality_Level, 1);
  EXPECT_TRUE(DataCentre::isControl_Arrow && DataCentre::isRateus && DataCentre::FirstTimeReward);
  EXPECT_FALSE(DataCentre::garage_btn);
  EXPECT_EQ(DataCentre::MUSIC, 0.6f);
  EXPECT_EQ(DataCentre::ContainerPos1, -1942.0f);
  EXPECT_EQ(DataCentre::LastDateAd1, "");
  EXPECT_EQ(DataCentre::LevelsMode_01[0], 1);
  EXPECT_EQ(DataCentre::LevelsMode_01[109], 0);
  EXPECT_EQ(DataCentre::LevelsStar_02[50], 0);
  EXPECT_EQ(DataCentre::UnlockEnvironment, (std::array<bool, 3>{true, false, false}));
  EXPECT_EQ(DataCentre::VehiclePrice[8], 900000);
  EXPECT_EQ(DataCentre::VehiclePrice[11], 150000);
  EXPECT_EQ(DataCentre::Car_SPEED[9], 0.59f);
  EXPECT_EQ(DataCentre::Car_ACCEL_ORIGNAL[6], 22000);
  EXPECT_EQ(DataCentre::Car_HAND_LEVEL[4], 1);
  EXPECT_EQ(DataCentre::NITRO_IMPOV_DECIMAL[2], 0.0f);
  EXPECT_EQ(DataCentre::LevelsContainerPos_02[29], -4252.0f);
  EXPECT_EQ(DataCentre::DailyRewardArray[7], 2000);
}

TEST_F(DataCentreTest, AnOlderFileMissingKeysKeepsInitialValuesAndGainsTheKeys) {
  // Two entries stand in for a short file; LevelsMode_011 is element 1 of LevelsMode_01. The other
  // 545 keys have to come from the built-in values.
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
  // Shows that the flag was really reset, so the true seen after Load can only come from the file.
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
  // Both texts are 26 characters long, so the neighbouring entries stay as they were. "6x0" is no
  // whole number, and Coins must fall back to 0 rather than keep the leading 6.
  text.replace(at, 26, "Coins : 6x0 : System.Int32");
  WriteText(SavePath(), text);
  FreshRun();
  DataCentre::Load();
  EXPECT_EQ(DataCentre::Coins, 0);
  EXPECT_EQ(DataCentre::Score, 900);
}

// A child process saves in a loop and is killed at a random moment; whatever is left on
// disk must always load as a full record.
// Saves asked for inside a batch become one write when the outermost batch ends; a batch
// that asked for none writes nothing.
TEST_F(DataCentreTest, ABatchMakesItsSavesOneWriteAtItsEnd) {
  // Counts writes as the observer reports them, which shows a repeated write that the file's
  // contents alone would not.
  int writes = 0;
  SaveStore::SetWriteObserver([&] { ++writes; });
  {
    DataCentre::SaveBatch outer;
    DataCentre::Coins = 10;
    DataCentre::Save();
    {
      DataCentre::SaveBatch inner;
      DataCentre::Score = 20;
      DataCentre::Save();
    }
    EXPECT_EQ(writes, 0) << "the inner batch ends inside the outer one";
    EXPECT_FALSE(std::filesystem::exists(SavePath()));
    DataCentre::Stars = 30;
    DataCentre::Save();
    // Ends the batch by hand while the object is still alive; its destructor runs at the closing
    // brace below and must not write a second time.
    outer.End();
    EXPECT_EQ(writes, 1);
    EXPECT_TRUE(FileHas("Coins : 10 : System.Int32") && FileHas("Score : 20 : System.Int32") &&
                FileHas("Stars : 30 : System.Int32"));
  }
  EXPECT_EQ(writes, 1) << "an ended batch does not save again";
  { DataCentre::SaveBatch quiet; }
  EXPECT_EQ(writes, 1);
  DataCentre::Save();
  EXPECT_EQ(writes, 2) << "outside a batch each save writes";
}

TEST_F(DataCentreTest, KillingASaveLoopNeverLeavesAnUnreadableSave) {
  DataCentre::Load();
  // Puts a whole file in place first, since a child may be killed before its first save.
  DataCentre::Save();
  // The fixed seed repeats the same delays in each run, though where in a save the kill lands
  // still depends on scheduling.
  std::mt19937 random(12345);
  std::uniform_int_distribution<int> delayMicros(0, 15000);
  int lastSeen = -1;
  for (int round = 0; round < 25; ++round) {
    pid_t child = fork();
    // Must stop here when fork fails: it returns -1, and kill(-1, SIGKILL) would signal every
    // process this user may signal.
    ASSERT_GE(child, 0);
    if (child == 0) {
      // Drops the state copied from the parent, so the child starts from the file as a new process
      // would. Its loop has no exit, so it never returns into the test framework.
      FreshRun();
      DataCentre::Load();
      for (int i = 1;; ++i) {
        // Values rise within a round and from one round to the next: the fifth save of round 3
        // stores 3000005, above anything from round 2 as long as a round makes fewer than a
        // million saves.
        DataCentre::Coins = round * 1000000 + i;
        DataCentre::Save();
      }
    }
    usleep(static_cast<useconds_t>(delayMicros(random)));
    kill(child, SIGKILL);
    int status = 0;
    // Waits until the child is gone, so nothing is still writing when the file is read, and no
    // zombie is left behind.
    waitpid(child, &status, 0);

    FreshRun();
    // Counted before Load(), which would fill in any key the file had lost.
    ASSERT_EQ(SaveStore::Entries().size(), 547u) << "the file read back is whole, round " << round;
    // No save ever stores -1, so a value of 0 or more afterwards shows that Load did set the
    // field.
    DataCentre::Coins = -1;
    DataCentre::Load();
    EXPECT_GE(DataCentre::Coins, 0) << "round " << round;
    // Equal is allowed, because a child killed before its first save leaves the previous round's
    // value.
    EXPECT_GE(DataCentre::Coins, lastSeen) << "a save went backwards, round " << round;
    lastSeen = DataCentre::Coins;
    EXPECT_GT(std::filesystem::file_size(SavePath()), 0u);
  }
}

}  // namespace
