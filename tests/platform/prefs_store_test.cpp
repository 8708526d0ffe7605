/*
 * Exercises PrefsStore through its public calls and through the text file it keeps, so both the
 * stored values and the file layout are pinned here. A typical test sets values, or writes the
 * settings file and its .bak by hand, calls FreshRun() so that the next read has to load from
 * disk, and then checks the values and the captured log. The store is static, so the tests share
 * no store object, and files must be put in place before the first read that should see them. The
 * later tests cover recovery: which lines count as damage, when the backup's value wins, and which
 * file the next write may turn into the backup.
 */
#include "platform/prefs_store.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>

#include "platform/log.h"
#include "platform/temp_data_dir.h"
#include "progress/prefs_keys.h"

using engine::LogCapture;
using engine::PrefsStore;

namespace {

class PrefsStoreTest : public TempDataDirTest {};

TEST_F(PrefsStoreTest, MissingKeysGiveZeroAndEmptyText) {
  // Groups count from 0 but levels from 1, hence the different loop bounds.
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
  // In the file a tab parts type, key and value, and a newline ends the entry, so these characters
  // must be escaped on writing, in keys as well as values, or the entry would split.
  PrefsStore::SetString(PrefsKeys::Restart, "tab\there\nline\\back");
  PrefsStore::SetString("key\twith\ttabs", "x");
  FreshRun();
  EXPECT_TRUE(PrefsStore::HasKey(PrefsKeys::GunWindowInt));
  EXPECT_EQ(PrefsStore::GetInt(PrefsKeys::GunWindowInt), 4);
  EXPECT_EQ(PrefsStore::GetInt(PrefsKeys::GPGLoggedIn), -1);
  // An exact comparison: 0.1f has no exact binary form, so the text must keep enough digits to
  // give back the same float.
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
  // The file written before this call still held b, so falling back to a backup of it would bring
  // b back.
  PrefsStore::DeleteAll();
  FreshRun();  // an emptied store is not taken for a damaged one (no backup read)
  EXPECT_FALSE(PrefsStore::HasKey("b"));
}

TEST_F(PrefsStoreTest, DamagedLinesAreSkippedAndAnUnusableFileFallsBackToTheBackup) {
  PrefsStore::SetInt("a", 1);
  PrefsStore::SetInt("b", 2);
  std::string good = ReadText(PrefsStore::FilePath());
  // After the two good entries come text where an int belongs, a float that is nan, a line without
  // tabs, and a good entry ending in CRLF. Only the last may yield a value.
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
  // The backup is set by hand to the text holding both keys, so reading b as 2 shows that it was
  // used.
  WriteText(PrefsStore::FilePath(), "");
  FreshRun();
  EXPECT_EQ(PrefsStore::GetInt("b"), 2);
}

TEST_F(PrefsStoreTest, AFailedWriteIsLoggedAndKeepsTheValueForTheRun) {
  LogCapture log;
  {
    // Eight bytes is less than the 22-byte header line, so the write cannot complete. The inner
    // block lifts the limit before the checks run.
    FileSizeLimit diskFull(8);
    PrefsStore::SetInt("a", 5);
  }
  EXPECT_TRUE(log.Contains("cannot write the settings file"));
  EXPECT_EQ(PrefsStore::GetInt("a"), 5);
  EXPECT_TRUE(DirNames().empty()) << "the temporary file is removed";
}

constexpr const char* kHeader = "# gearline settings 1\n";
// Each value differs from those in the damaged files (600 against 650, 2 against 3, 70 against
// 75), so a number read back tells which file it came from.
constexpr const char* kBackup = "# gearline settings 1\ni\tCoins\t600\ni\tLevel\t2\ni\tScore\t70\n";

struct PrefsDamageCase {
  const char* name;
  const char* lines;  // after the header; Coins and Level good and newer than the backup
  const char* logged;
  // 70 means the backup's value was taken, 75 the damaged file's own.
  int score;  // what Score reads
};

// Damaged lines give way to the backup's values, and the damaged file never becomes the
// backup.
TEST_F(PrefsStoreTest, DamagedKeysComeFromTheBackupWhichTheNextWriteKeeps) {
  // In "line lost" the Level entry has no type field, so Level falls back to 2 while the intact
  // Score stays 75. In "cut short" 75 has become 7, which still parses as a number; only the
  // missing final newline gives it away.
  const PrefsDamageCase cases[] = {
      {"not a number", "i\tCoins\t650\ni\tLevel\t3\ni\tScore\t7x\n", "damaged line", 70},
      {"unknown type", "i\tCoins\t650\ni\tLevel\t3\nq\tScore\t75\n", "damaged line", 70},
      {"tab lost", "i\tCoins\t650\ni\tLevel\t3\ni\tScore75\n", "damaged line", 70},
      {"line lost", "i\tCoins\t650\nLevel\t3\ni\tScore\t75\n", "damaged line", 75},
      // The last line's value may have lost digits: the backup's wins.
      {"cut short", "i\tCoins\t650\ni\tLevel\t3\ni\tScore\t7", "the file was cut short", 70},
  };
  // Cut right after the header: every key comes from the backup.
  WriteText(PrefsStore::FilePath() + ".bak", kBackup);
  // Leaves off the header's newline, so the file holds 21 characters and no entries.
  WriteText(PrefsStore::FilePath(), std::string(kHeader, std::strlen(kHeader) - 1));
  EXPECT_EQ(PrefsStore::GetInt("Score"), 70);
  for (const PrefsDamageCase& c : cases) {
    SCOPED_TRACE(c.name);
    // The values loaded for the case before must be dropped as well as its files, or the first
    // read below would not come from the new ones.
    FreshRun();
    std::filesystem::remove_all(dir_);
    std::filesystem::create_directory(dir_);
    std::string path = PrefsStore::FilePath();
    WriteText(path + ".bak", kBackup);
    WriteText(path, std::string(kHeader) + c.lines);
    {
      LogCapture log;
      EXPECT_EQ(PrefsStore::GetInt("Coins"), 650);
      EXPECT_EQ(PrefsStore::GetInt("Level"), std::string(c.name) == "line lost" ? 2 : 3);
      EXPECT_EQ(PrefsStore::GetInt("Score"), c.score);
      EXPECT_TRUE(log.Contains(c.logged));
      EXPECT_TRUE(log.Contains("from its backup " + path + ".bak"));
    }
    // This write stores the merged values, not just Coins: after the next FreshRun() Score must
    // still read c.score, with nothing logged.
    PrefsStore::SetInt("Coins", 651);
    EXPECT_EQ(ReadText(path + ".bak"), kBackup) << "the good backup is kept";
    std::string written = ReadText(path);
    FreshRun();
    {
      LogCapture log;
      EXPECT_EQ(PrefsStore::GetInt("Score"), c.score);
      EXPECT_EQ(PrefsStore::GetInt("Coins"), 651);
      EXPECT_TRUE(log.Lines().empty()) << written;
    }
    PrefsStore::SetInt("Coins", 652);
    // The file replaced by this write was a good one, so it now becomes the backup and the usual
    // rotation resumes.
    EXPECT_EQ(ReadText(path + ".bak"), written);
  }
}

TEST_F(PrefsStoreTest, ACutLastLineIsUsedWhenTheBackupLacksItsKey) {
  WriteText(PrefsStore::FilePath() + ".bak", std::string(kHeader) + "i\tCoins\t600\n");
  // New has no final newline and so counts as the one damaged line, but with no backup value to
  // prefer, its 4 is used. Coins is intact and keeps 650 over the backup's 600.
  WriteText(PrefsStore::FilePath(), std::string(kHeader) + "i\tCoins\t650\ni\tNew\t4");
  LogCapture log;
  EXPECT_EQ(PrefsStore::GetInt("New"), 4);
  EXPECT_EQ(PrefsStore::GetInt("Coins"), 650);
  EXPECT_TRUE(log.Contains("has 1 damaged lines; its backup"));
}

TEST_F(PrefsStoreTest, SpecialFilesAreDamageAndTheBackupIsRead) {
  std::string path = PrefsStore::FilePath();
  for (const SpecialFileCase& c : kSpecialFiles) {
    SCOPED_TRACE(c.name);
    FreshRun();
    WriteText(path + ".bak", std::string(kHeader) + "i\ta\t600\n");
    // The text given here says 1 and the backup 600, so reading 600 shows that nothing was taken
    // from the special file.
    MakeSpecialFile(c.kind, path, std::string(kHeader) + "i\ta\t1\n");
    LogCapture log;
    EXPECT_EQ(PrefsStore::GetInt("a"), 600);
    EXPECT_TRUE(log.Contains("cannot read the settings file " + path + ": " + c.logged));
    EXPECT_TRUE(log.Contains("read its backup"));
    PrefsStore::SetInt("a", 601);
    EXPECT_EQ(ReadText(path + ".bak"), std::string(kHeader) + "i\ta\t600\n");
    if (c.kind != SpecialFile::Folder) {
      EXPECT_EQ(ReadText(path), std::string(kHeader) + "i\ta\t601\n");
    }
    // remove_all also deletes a folder, so the path is free for the next kind.
    std::filesystem::remove_all(path);
  }
}

TEST_F(PrefsStoreTest, ALongLineOfEscapesReadsBack) {
  std::string big;
  // Even steps add a tab and a newline, odd steps one backslash: 750000 characters in all. At two
  // characters for each escape that is 1500000 bytes, and the header and key take the file past
  // the size checked below.
  for (int i = 0; i < 500000; ++i) big += i % 2 ? "\\" : "\t\n";
  PrefsStore::SetString("big", big);
  ASSERT_GT(std::filesystem::file_size(PrefsStore::FilePath()), 1500000u);
  FreshRun();
  LogCapture log;
  EXPECT_EQ(PrefsStore::GetString("big"), big);
  EXPECT_TRUE(log.Lines().empty());
}

}  // namespace
