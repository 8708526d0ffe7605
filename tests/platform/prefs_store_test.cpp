#include "platform/prefs_store.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "platform/log.h"
#include "platform/temp_data_dir.h"
#include "progress/prefs_keys.h"

using engine::LogCapture;
using engine::PrefsStore;

namespace {

class PrefsStoreTest : public TempDataDirTest {};

TEST_F(PrefsStoreTest, MissingKeysGiveZeroAndEmptyText) {
  for (int k = 0; k < PrefsKeys::kAnimalGroups; ++k) {
    for (int n = 1; n <= PrefsKeys::kAnimalLevels; ++n) {
      EXPECT_EQ(PrefsStore::GetInt(PrefsKeys::AnimalDayLevel(k, n)), 0);
      EXPECT_EQ(PrefsStore::GetInt(PrefsKeys::AnimalNightLevel(k, n)), 0);
    }
  }
  EXPECT_EQ(PrefsKeys::AnimalDayLevel(0, 1), "Animal0DayL1");
  EXPECT_EQ(PrefsStore::GetString(PrefsKeys::Restart), "");
  EXPECT_EQ(PrefsStore::GetFloat("nothing"), 0.0f);
  EXPECT_FALSE(PrefsStore::HasKey(PrefsKeys::GPGLoggedIn));
  EXPECT_EQ(PrefsStore::GetInt(PrefsKeys::GPGLoggedIn, 7), 7);
  EXPECT_FALSE(std::filesystem::exists(PrefsStore::FilePath()));  // reads never write
}

TEST_F(PrefsStoreTest, ValuesSurviveANewRun) {
  PrefsStore::SetInt(PrefsKeys::GunWindowInt, 4);
  PrefsStore::SetInt(PrefsKeys::GPGLoggedIn, -1);
  PrefsStore::SetFloat("volume", 0.1f);
  PrefsStore::SetString(PrefsKeys::Restart, "tab\there\nline\\back");
  PrefsStore::SetString("key\twith\ttabs", "x");
  FreshRun();
  EXPECT_TRUE(PrefsStore::HasKey(PrefsKeys::GunWindowInt));
  EXPECT_EQ(PrefsStore::GetInt(PrefsKeys::GunWindowInt), 4);
  EXPECT_EQ(PrefsStore::GetInt(PrefsKeys::GPGLoggedIn), -1);
  EXPECT_EQ(PrefsStore::GetFloat("volume"), 0.1f);
  EXPECT_EQ(PrefsStore::GetString(PrefsKeys::Restart), "tab\there\nline\\back");
  EXPECT_EQ(PrefsStore::GetString("key\twith\ttabs"), "x");
}

TEST_F(PrefsStoreTest, AReadOfAnotherTypeGivesTheDefault) {
  PrefsStore::SetString("LS", "three");
  EXPECT_EQ(PrefsStore::GetInt("LS"), 0);
  EXPECT_TRUE(PrefsStore::HasKey("LS"));
  PrefsStore::SetInt("LS", 3);  // a write may change the key's type
  EXPECT_EQ(PrefsStore::GetInt("LS"), 3);
  EXPECT_EQ(PrefsStore::GetString("LS", "d"), "d");
}

TEST_F(PrefsStoreTest, DeletedKeysStayDeleted) {
  PrefsStore::SetInt("a", 1);
  PrefsStore::SetInt("b", 2);
  PrefsStore::DeleteKey("a");
  FreshRun();
  EXPECT_FALSE(PrefsStore::HasKey("a"));
  EXPECT_TRUE(PrefsStore::HasKey("b"));
  PrefsStore::DeleteAll();
  FreshRun();  // an emptied store is not taken for a damaged one (no backup read)
  EXPECT_FALSE(PrefsStore::HasKey("b"));
}

TEST_F(PrefsStoreTest, DamagedLinesAreSkippedAndAnUnusableFileFallsBackToTheBackup) {
  PrefsStore::SetInt("a", 1);
  PrefsStore::SetInt("b", 2);
  std::string good = ReadText(PrefsStore::FilePath());
  WriteText(PrefsStore::FilePath(), good + "i\tc\tnot-a-number\nf\td\tnan\nzz\ni\te\t5\r\n");
  FreshRun();
  {
    LogCapture log;
    EXPECT_EQ(PrefsStore::GetInt("a"), 1);
    EXPECT_FALSE(PrefsStore::HasKey("c"));
    EXPECT_FALSE(PrefsStore::HasKey("d"));
    EXPECT_EQ(PrefsStore::GetInt("e"), 5) << "a CRLF line end is not damage";
    EXPECT_TRUE(log.Contains("damaged line"));
  }
  // An empty file (cut short) reads the backup of the write before.
  WriteText(PrefsStore::FilePath() + ".bak", good);
  WriteText(PrefsStore::FilePath(), "");
  FreshRun();
  EXPECT_EQ(PrefsStore::GetInt("b"), 2);
}

TEST_F(PrefsStoreTest, AFailedWriteIsLoggedAndKeepsTheValueForTheRun) {
  LogCapture log;
  {
    FileSizeLimit diskFull(8);
    PrefsStore::SetInt("a", 5);
  }
  EXPECT_TRUE(log.Contains("cannot write the settings file"));
  EXPECT_EQ(PrefsStore::GetInt("a"), 5);
  EXPECT_TRUE(DirNames().empty()) << "the temporary file is removed";
}

}  // namespace
