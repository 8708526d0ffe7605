#include "platform/save_store.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "platform/log.h"
#include "platform/temp_data_dir.h"

using engine::LogCapture;
using engine::SaveStore;

namespace {

class SaveStoreTest : public TempDataDirTest {};

const SaveStore::Value* Find(std::string_view key) {
  for (const auto& e : SaveStore::Entries()) {
    if (e.key == key) return &e.value;
  }
  return nullptr;
}

TEST_F(SaveStoreTest, WritesTheExactLineFormat) {
  SaveStore::SetInt("Coins", 0);
  SaveStore::SetInt("Neg", -42);
  SaveStore::SetFloat("ContainerPos2", 4267.3f);
  SaveStore::SetBool("isMusic", true);
  SaveStore::SetBool("isRateus", false);
  SaveStore::SetString("LastDateAd1", "");
  SaveStore::SetString("a:b", "x;y:z");
  SaveStore::Flush();
  EXPECT_EQ(ReadText(SavePath()),
            "Coins : 0 : System.Int32 ; Neg : -42 : System.Int32 ; "
            "ContainerPos2 : 4267.3 : System.Single ; isMusic : True : System.Boolean ; "
            "isRateus : False : System.Boolean ; LastDateAd1 :  : System.String ; "
            "a\\:b : x\\;y\\:z : System.String\n");
}

TEST_F(SaveStoreTest, FloatsUseGeneralFormWithSevenDigits) {
  const std::pair<float, const char*> cases[] = {{4267.3f, "4267.3"},
                                                 {-1942.0f, "-1942"},
                                                 {0.6f, "0.6"},
                                                 {0.45f, "0.45"},
                                                 {0.0f, "0"},
                                                 {1e-5f, "1e-05"},
                                                 {123456789.0f, "1.234568e+08"},
                                                 {-0.036f, "-0.036"},
                                                 {1234567.0f, "1234567"}};
  for (auto [value, text] : cases) {
    EXPECT_EQ(SaveStore::FormatFloat(value), text);
    float back = 0;
    ASSERT_TRUE(SaveStore::ParseFloat(text, back)) << text;
    EXPECT_FLOAT_EQ(back, std::stof(text));
  }
  float back = 0;
  ASSERT_TRUE(SaveStore::ParseFloat("4267.3", back));
  EXPECT_EQ(back, 4267.3f);
}

TEST_F(SaveStoreTest, EveryTypeAndEscapedTextRoundTrips) {
  const std::string texts[] = {
      "",    "plain", "a:b",   "a;b",   " ; ",    " : ",   ":;:;", "\\:", "\\;",
      "x\\", "\\",    "\\\\:", " lead", "trail ", "ünï ✓", "1.5",  "True"};
  for (size_t i = 0; i < std::size(texts); ++i) {
    SaveStore::SetString("text" + std::to_string(i), texts[i]);
    SaveStore::SetString(texts[i] + "#key", "k");
  }
  SaveStore::SetInt("min", INT32_MIN);
  SaveStore::SetInt("max", INT32_MAX);
  SaveStore::SetFloat("f", -0.036f);
  SaveStore::SetBool("b", true);
  SaveStore::Flush();

  FreshRun();
  for (size_t i = 0; i < std::size(texts); ++i) {
    EXPECT_EQ(SaveStore::GetString("text" + std::to_string(i), "missing"), texts[i]);
    EXPECT_EQ(SaveStore::GetString(texts[i] + "#key", "missing"), "k") << texts[i];
  }
  EXPECT_EQ(SaveStore::GetInt("min", 0), INT32_MIN);
  EXPECT_EQ(SaveStore::GetInt("max", 0), INT32_MAX);
  EXPECT_EQ(SaveStore::GetFloat("f", 0), -0.036f);
  EXPECT_TRUE(SaveStore::GetBool("b", false));
  EXPECT_FALSE(SaveStore::Changed());
}

TEST_F(SaveStoreTest, ChangedFlagGatesFlushAndStaysSet) {
  WriteText(SavePath(), "Coins : 5 : System.Int32 ; isMusic : TRUE : System.Boolean\n");
  EXPECT_EQ(SaveStore::GetInt("Coins", 0), 5);
  EXPECT_TRUE(SaveStore::GetBool("isMusic", false));  // read without regard to case
  EXPECT_FALSE(SaveStore::Changed());
  SaveStore::Flush();  // nothing changed: the file is left exactly as it was
  EXPECT_EQ(ReadText(SavePath()), "Coins : 5 : System.Int32 ; isMusic : TRUE : System.Boolean\n");

  // A get of a missing key enters the default and counts as a change.
  EXPECT_EQ(SaveStore::GetInt("Score", 9), 9);
  EXPECT_TRUE(SaveStore::Changed());
  SaveStore::Flush();
  EXPECT_EQ(ReadText(SavePath()),
            "Coins : 5 : System.Int32 ; isMusic : True : System.Boolean ; "
            "Score : 9 : System.Int32\n");
  // The flag is never cleared: every later flush rewrites the file.
  std::filesystem::remove(SavePath());
  SaveStore::Flush();
  EXPECT_TRUE(std::filesystem::exists(SavePath()));
}

TEST_F(SaveStoreTest, OnlyTheFirstLineIsRead) {
  WriteText(SavePath(), "A : 1 : System.Int32\nB : 2 : System.Int32\n");
  EXPECT_TRUE(SaveStore::HasKey("A"));
  EXPECT_FALSE(SaveStore::HasKey("B"));
}

TEST_F(SaveStoreTest, ACrlfLineEndKeepsTheLastEntry) {
  WriteText(SavePath(), "A : 1 : System.Int32 ; Score : 7 : System.Int32\r\n");
  LogCapture log;
  EXPECT_EQ(SaveStore::GetInt("Score", 0), 7);
  EXPECT_FALSE(log.Contains("unknown type"));
}

struct DamageCase {
  const char* name;
  const char* line;
  const char* logged;  // a log line must contain this
};

// Each damaged entry is skipped (or repaired as described) while the other entries stay.
TEST_F(SaveStoreTest, DamagedEntriesKeepTheRestOfTheFile) {
  const DamageCase cases[] = {
      {"fewer parts", "Bad : 1", "has 2 parts instead of 3"},
      {"one part", "Bad", "has 1 parts instead of 3"},
      {"empty entry", "", "has 1 parts instead of 3"},
      {"unknown type", "Bad : 1 : System.Double", "unknown type System.Double"},
      {"not an int", "Bad : abc : System.Int32", "is not a System.Int32"},
      {"int overflow", "Bad : 99999999999 : System.Int32", "is not a System.Int32"},
      {"int with space", "Bad : 1 2 : System.Int32", "is not a System.Int32"},
      {"not a float", "Bad : 1.5x : System.Single", "is not a System.Single"},
      {"not a number", "Bad : nan : System.Single", "is not a System.Single"},
      {"infinite", "Bad : -inf : System.Single", "is not a System.Single"},
      {"not a bool", "Bad : yes : System.Boolean", "is not a System.Boolean"},
  };
  for (const DamageCase& c : cases) {
    SCOPED_TRACE(c.name);
    FreshRun();
    WriteText(SavePath(), std::string("Coins : 5 : System.Int32 ; ") + c.line +
                              " ; Score : 7 : System.Int32\n");
    LogCapture log;
    EXPECT_EQ(SaveStore::GetInt("Coins", 0), 5);
    EXPECT_EQ(SaveStore::GetInt("Score", 0), 7);
    EXPECT_FALSE(SaveStore::HasKey("Bad"));
    EXPECT_EQ(SaveStore::Entries().size(), 2u);
    EXPECT_TRUE(log.Contains(c.logged));
    // Missing damaged key: the record's default goes in and is written on the next flush.
    EXPECT_EQ(SaveStore::GetInt("Bad", 3), 3);
  }
}

TEST_F(SaveStoreTest, ExtraPartsAndRepeatedKeysAreRepaired) {
  WriteText(
      SavePath(),
      "Coins : 5 : System.Int32 : junk ; Score : 1 : System.Int32 ; Score : 2 : System.Int32\n");
  LogCapture log;
  EXPECT_EQ(SaveStore::GetInt("Coins", 0), 5);
  EXPECT_EQ(SaveStore::GetInt("Score", 0), 2);  // the later entry wins
  EXPECT_EQ(SaveStore::Entries().size(), 2u);
  EXPECT_TRUE(log.Contains("entry has 4 parts"));
  EXPECT_TRUE(log.Contains("key Score appears more than once"));
}

TEST_F(SaveStoreTest, ReadingAKeyWithAnotherTypeGivesTheDefault) {
  WriteText(SavePath(), "Coins : 5.5 : System.Single\n");
  LogCapture log;
  EXPECT_EQ(SaveStore::GetInt("Coins", 3), 3);
  EXPECT_TRUE(log.Contains("key Coins holds a System.Single"));
  EXPECT_TRUE(std::holds_alternative<std::int32_t>(*Find("Coins")));
  EXPECT_TRUE(SaveStore::Changed());
}

TEST_F(SaveStoreTest, UnusableFileFallsBackToTheBackup) {
  const char* damaged[] = {"", "\n", "\nCoins : 1 : System.Int32\n", "\x01\x02garbage", "x ; y\n"};
  for (const char* text : damaged) {
    SCOPED_TRACE(testing::PrintToString(std::string(text)));
    FreshRun();
    WriteText(SavePath() + ".bak", "Coins : 600 : System.Int32\n");
    WriteText(SavePath(), text);
    LogCapture log;
    EXPECT_EQ(SaveStore::GetInt("Coins", 0), 600);
    EXPECT_TRUE(log.Contains("read its backup"));
  }
  // Missing "a.bin" too (a move of the file to its backup was cut short).
  FreshRun();
  std::filesystem::remove(SavePath());
  EXPECT_EQ(SaveStore::GetInt("Coins", 0), 600);
  // Neither file: the table starts empty and the defaults stay.
  FreshRun();
  std::filesystem::remove(SavePath() + ".bak");
  EXPECT_EQ(SaveStore::GetInt("Coins", 4), 4);
}

TEST_F(SaveStoreTest, EachSaveKeepsThePreviousGoodFileAsBackup) {
  SaveStore::SetInt("Coins", 1);
  SaveStore::Flush();
  EXPECT_FALSE(std::filesystem::exists(SavePath() + ".bak"));  // nothing to keep yet
  SaveStore::SetInt("Coins", 2);
  SaveStore::Flush();
  EXPECT_EQ(ReadText(SavePath()), "Coins : 2 : System.Int32\n");
  EXPECT_EQ(ReadText(SavePath() + ".bak"), "Coins : 1 : System.Int32\n");
  EXPECT_FALSE(std::filesystem::exists(SavePath() + ".tmp"));
}

TEST_F(SaveStoreTest, ADamagedFileNeverReplacesTheGoodBackup) {
  WriteText(SavePath() + ".bak", "Coins : 600 : System.Int32\n");
  WriteText(SavePath(), "\n");
  EXPECT_EQ(SaveStore::GetInt("Coins", 0), 600);
  SaveStore::SetInt("Coins", 700);
  SaveStore::Flush();
  EXPECT_EQ(ReadText(SavePath()), "Coins : 700 : System.Int32\n");
  EXPECT_EQ(ReadText(SavePath() + ".bak"), "Coins : 600 : System.Int32\n");
}

TEST_F(SaveStoreTest, AFailedWriteKeepsTheOldFileAndTheNextSaveWrites) {
  SaveStore::SetInt("Coins", 1);
  SaveStore::Flush();
  SaveStore::SetInt("Coins", 2);
  {
    FileSizeLimit diskFull(8);  // the write stops part way
    LogCapture log;
    SaveStore::Flush();
    EXPECT_TRUE(log.Contains("cannot write the save file " + SavePath()));
  }
  EXPECT_EQ(ReadText(SavePath()), "Coins : 1 : System.Int32\n");
  EXPECT_EQ(DirNames(), std::vector<std::string>{"a.bin"}) << "the temporary file is removed";
  EXPECT_EQ(SaveStore::GetInt("Coins", 0), 2);
  SaveStore::Flush();
  EXPECT_EQ(ReadText(SavePath()), "Coins : 2 : System.Int32\n");
}

TEST_F(SaveStoreTest, SplitEntriesMatchesWrittenEntries) {
  SaveStore::SetString("k", "a ; b");
  SaveStore::SetInt("Coins", 600);
  SaveStore::Flush();
  std::string text = ReadText(SavePath());
  auto entries = SaveStore::SplitEntries(std::string_view(text).substr(0, text.find('\n')));
  ASSERT_EQ(entries.size(), 2u);
  EXPECT_EQ(entries[0], "k : a \\; b : System.String");
  EXPECT_EQ(entries[1], "Coins : 600 : System.Int32");
}

}  // namespace
