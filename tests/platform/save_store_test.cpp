/*
 * Exercises SaveStore, a static table of typed keys kept in one line of text, and
 * ReplaceFileAtomically, which puts a file in place whole. A test writes files by hand or through
 * Set and Flush, calls FreshRun to drop the table, and then reads keys; the first access loads the
 * file. Damage must cost as little as possible: good entries stay, lost keys come from the ".bak"
 * file, and what is left starts from the caller's default. Flush moves the old file to the backup
 * only if that file was good, so the order of load, change and flush decides what each file holds.
 */
#include "platform/save_store.h"

#include <fcntl.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <mutex>
#include <thread>

#include "platform/log.h"
#include "platform/temp_data_dir.h"

using engine::LogCapture;
using engine::ReplaceFileAtomically;
using engine::SaveStore;

namespace {

// The table is static and would carry over between steps, so tests that load more than one file
// call FreshRun before each.
class SaveStoreTest : public TempDataDirTest {};

// Looks a key up without side effects, unlike the Get calls, which enter their default for a
// missing key. Gives null if the key is absent; use the pointer before the table changes again.
const SaveStore::Value* Find(std::string_view key) {
  for (const auto& e : SaveStore::Entries()) {
    if (e.key == key) return &e.value;
  }
  return nullptr;
}

// Entries come out in the order they were first set, joined by " ; " with none after the last, and
// the line ends in a newline. An empty string leaves its two separators side by side, and ':' and
// ';' get a backslash in keys as well as values.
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

// Seven significant digits are kept: 1234567 fits and stays plain, while 123456789 needs nine and
// becomes 1.234568e+08. Small values switch to an exponent too, with at least two digits in it.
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
    // Compared with the number the text stands for and not with the original value, since rounding
    // to seven digits may already have changed it.
    EXPECT_FLOAT_EQ(back, std::stof(text));
  }
  float back = 0;
  ASSERT_TRUE(SaveStore::ParseFloat("4267.3", back));
  EXPECT_EQ(back, 4267.3f);
}

// The texts hold whole separators, escape pairs, backslashes at the end and spaces at the edges,
// all of which could be mistaken for structure. "1.5" and "True" must stay strings, which works
// because the type is stored and not guessed.
TEST_F(SaveStoreTest, EveryTypeAndEscapedTextRoundTrips) {
  const std::string texts[] = {
      "",    "plain", "a:b",   "a;b",   " ; ",    " : ",   ":;:;", "\\:", "\\;",
      "x\\", "\\",    "\\\\:", " lead", "trail ", "ünï ✓", "1.5",  "True"};
  for (size_t i = 0; i < std::size(texts); ++i) {
    SaveStore::SetString("text" + std::to_string(i), texts[i]);
    // The same texts go into keys, with a suffix so that the one made from the empty text is not
    // empty.
    SaveStore::SetString(texts[i] + "#key", "k");
  }
  SaveStore::SetInt("min", INT32_MIN);
  SaveStore::SetInt("max", INT32_MAX);
  SaveStore::SetFloat("f", -0.036f);
  SaveStore::SetBool("b", true);
  SaveStore::Flush();

  // Without this the reads below would be answered from memory and the file would go untested.
  FreshRun();
  for (size_t i = 0; i < std::size(texts); ++i) {
    EXPECT_EQ(SaveStore::GetString("text" + std::to_string(i), "missing"), texts[i]);
    EXPECT_EQ(SaveStore::GetString(texts[i] + "#key", "missing"), "k") << texts[i];
  }
  EXPECT_EQ(SaveStore::GetInt("min", 0), INT32_MIN);
  EXPECT_EQ(SaveStore::GetInt("max", 0), INT32_MAX);
  EXPECT_EQ(SaveStore::GetFloat("f", 0), -0.036f);
  EXPECT_TRUE(SaveStore::GetBool("b", false));
  // A key that had failed to load would have been entered again with its default and would have
  // set the flag, so this also shows that each was found.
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
  // A flush writes the whole table anew in its own form, so the hand-written TRUE becomes True as
  // soon as some other key has changed.
  EXPECT_EQ(ReadText(SavePath()),
            "Coins : 5 : System.Int32 ; isMusic : True : System.Boolean ; "
            "Score : 9 : System.Int32\n");
  // The flag is never cleared: every later flush rewrites the file.
  std::filesystem::remove(SavePath());
  SaveStore::Flush();
  EXPECT_TRUE(std::filesystem::exists(SavePath()));
}

// HasKey is used since it enters nothing; a Get for "B" would add the key by itself.
TEST_F(SaveStoreTest, OnlyTheFirstLineIsRead) {
  WriteText(SavePath(), "A : 1 : System.Int32\nB : 2 : System.Int32\n");
  EXPECT_TRUE(SaveStore::HasKey("A"));
  EXPECT_FALSE(SaveStore::HasKey("B"));
}

// If the carriage return stayed on the line, the last type would read as "System.Int32\r", be
// unknown, and cost the Score entry.
TEST_F(SaveStoreTest, ACrlfLineEndKeepsTheLastEntry) {
  WriteText(SavePath(), "A : 1 : System.Int32 ; Score : 7 : System.Int32\r\n");
  LogCapture log;
  EXPECT_EQ(SaveStore::GetInt("Score", 0), 7);
  EXPECT_FALSE(log.Contains("unknown type"));
}

// One damaged entry, which the test sets between two good ones so that a loss on either side would
// show.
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
  // Each line differs in how it breaks: "Bad : 1" splits into 2 parts, an empty entry still counts
  // as 1, and 99999999999 is above the int limit of 2147483647. Numbers must use up their whole
  // text, so "1 2" and "1.5x" fail, and nan and infinity are refused.
  for (const DamageCase& c : cases) {
    SCOPED_TRACE(c.name);
    FreshRun();
    WriteText(SavePath(), std::string("Coins : 5 : System.Int32 ; ") + c.line +
                              " ; Score : 7 : System.Int32\n");
    LogCapture log;
    EXPECT_EQ(SaveStore::GetInt("Coins", 0), 5);
    EXPECT_EQ(SaveStore::GetInt("Score", 0), 7);
    // This and the count have to come before the Get of "Bad" below, which enters the key as a
    // third entry.
    EXPECT_FALSE(SaveStore::HasKey("Bad"));
    EXPECT_EQ(SaveStore::Entries().size(), 2u);
    EXPECT_TRUE(log.Contains(c.logged));
    // Missing damaged key: the record's default goes in and is written on the next flush.
    EXPECT_EQ(SaveStore::GetInt("Bad", 3), 3);
  }
}

// An entry with too many parts is still used by its first three, and a repeated key keeps one
// entry with the later value. Both are logged.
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
  // The Get did more than return 3: it replaced the float entry by an int one, which is why the
  // table counts as changed. Dereferencing Find is sound here because that call left the key in
  // the table.
  EXPECT_TRUE(std::holds_alternative<std::int32_t>(*Find("Coins")));
  EXPECT_TRUE(SaveStore::Changed());
}

// A file is unusable if its first line yields no entry at all. The third text has a good entry,
// but on the second line, which is not read; "x ; y" is two entries of one part each.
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
  // The backup is still in place from the last round, so a missing file is handled like a damaged
  // one.
  std::filesystem::remove(SavePath());
  EXPECT_EQ(SaveStore::GetInt("Coins", 0), 600);
  // Neither file: the table starts empty and the defaults stay.
  FreshRun();
  std::filesystem::remove(SavePath() + ".bak");
  EXPECT_EQ(SaveStore::GetInt("Coins", 4), 4);
}

// Shows the rotation: the second save moves the file with 1 to the backup before the file with 2
// takes its place.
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

// The loaded file was bad, so the save replaces it without rotating it. Otherwise the empty line
// would push out the one good copy.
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
    // The line to write is 25 bytes long, so the write fails after 8. The limit ends with this
    // block, which lets the second flush succeed.
    FileSizeLimit diskFull(8);  // the write stops part way
    LogCapture log;
    SaveStore::Flush();
    EXPECT_TRUE(log.Contains("cannot write the save file " + SavePath()));
  }
  EXPECT_EQ(ReadText(SavePath()), "Coins : 1 : System.Int32\n");
  EXPECT_EQ(DirNames(), std::vector<std::string>{"a.bin"}) << "the temporary file is removed";
  // A failed save takes nothing from the table, and the changed flag stays set, so the next flush
  // writes without another Set call.
  EXPECT_EQ(SaveStore::GetInt("Coins", 0), 2);
  SaveStore::Flush();
  EXPECT_EQ(ReadText(SavePath()), "Coins : 2 : System.Int32\n");
}

// Takes the line without its newline and cuts at separators that are not escaped. The pieces stay
// escaped, so the text "a ; b" is still "a \\; b" in the first one.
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

// The older state. Its values differ from those in the damaged files (600, 70 and 2 against 650,
// 75 and 3), so a value tells which file it came from.
constexpr const char* kBackupLine =
    "Coins : 600 : System.Int32 ; Score : 70 : System.Int32 ; Level : 2 : System.Int32\n";

// Whatever the damage, the outcome is the same: Coins and Level from the file itself, Score from
// the backup.
struct PartDamageCase {
  const char* name;
  const char* primary;  // Coins and Level good and newer than the backup; Score damaged
  const char* logged;
};

// A file with damaged entries still gives its good entries, the damaged keys come from the
// backup, and the damaged file never replaces the good backup.
TEST_F(SaveStoreTest, DamagedKeysComeFromTheBackupWhichTheNextSaveKeeps) {
  // A split separator turns one entry into two bad ones, "Score" with 1 part and "75 :
  // System.Int32" with 2. A line without its closing newline counts as cut short even if each
  // entry in it parses, and a repeated key is damage too; in both cases the missing Score is
  // noticed only because the backup has it.
  const PartDamageCase cases[] = {
      {"not an int",
       "Coins : 650 : System.Int32 ; Score : 7x : System.Int32 ; "
       "Level : 3 : System.Int32\n",
       "is not a System.Int32"},
      {"unknown type",
       "Coins : 650 : System.Int32 ; Score : 75 : System.Int33 ; "
       "Level : 3 : System.Int32\n",
       "unknown type System.Int33"},
      {"fewer parts", "Coins : 650 : System.Int32 ; Score : 75 ; Level : 3 : System.Int32\n",
       "has 2 parts instead of 3"},
      {"separator damaged",
       "Coins : 650 : System.Int32 ; Score ; 75 : System.Int32 ; "
       "Level : 3 : System.Int32\n",
       "has 1 parts instead of 3"},
      {"cut short", "Coins : 650 : System.Int32 ; Level : 3 : System.Int32", "was cut short"},
      {"repeated key",
       "Coins : 650 : System.Int32 ; Level : 3 : System.Int32 ; "
       "Coins : 650 : System.Int32\n",
       "appears more than once"},
  };
  for (const PartDamageCase& c : cases) {
    SCOPED_TRACE(c.name);
    FreshRun();
    // FreshRun is followed by an emptied folder, so no file from the case before can stand in for
    // one this case should have made.
    std::filesystem::remove_all(dir_);
    std::filesystem::create_directory(dir_);
    WriteText(SavePath() + ".bak", kBackupLine);
    WriteText(SavePath(), c.primary);
    {
      LogCapture log;
      EXPECT_EQ(SaveStore::GetInt("Coins", 0), 650);
      EXPECT_EQ(SaveStore::GetInt("Level", 0), 3);
      EXPECT_EQ(SaveStore::GetInt("Score", 0), 70);
      EXPECT_TRUE(log.Contains(c.logged));
      // Naming exactly one key shows that the good entries were not replaced by older ones as
      // well.
      EXPECT_TRUE(log.Contains("took 1 key (Score) from its backup " + SavePath() + ".bak"));
    }
    SaveStore::SetInt("Coins", 651);
    SaveStore::Flush();
    EXPECT_EQ(ReadText(SavePath() + ".bak"), kBackupLine) << "the good backup is kept";
    // Kept to compare with the backup after the next save, which should be this very text.
    std::string saved = ReadText(SavePath());
    FreshRun();
    {
      LogCapture log;
      EXPECT_EQ(SaveStore::GetInt("Score", 0), 70);
      EXPECT_EQ(SaveStore::GetInt("Coins", 0), 651);
      // A reload without a single log line proves that the repaired file is complete and needs no
      // more help from the backup.
      EXPECT_TRUE(log.Lines().empty()) << "the saved file is whole: " << saved;
    }
    // From a good file on, each save keeps the one before as usual.
    SaveStore::SetInt("Coins", 652);
    SaveStore::Flush();
    // The file with 651 was loaded whole, so the save of 652 rotates it as usual. The protection
    // of the backup lasts only while the file on disk is a damaged one.
    EXPECT_EQ(ReadText(SavePath() + ".bak"), saved);
  }
}

// A known key stored with another type is damage too: the backup's value stands in, and the
// next save leaves the good backup alone instead of rotating the damaged file into it.
TEST_F(SaveStoreTest, AKeyOfAnotherTypeTakesTheBackupsValueAndTheBackupIsKept) {
  // These lines parse without fault, so loading cannot tell that anything is wrong. It shows only
  // when GetInt asks for Coins and finds another type.
  const char* primaries[] = {
      "Coins : 1234 : System.String ; Level : 3 : System.Int32\n",
      "Coins : 1234.5 : System.Single ; Level : 3 : System.Int32\n",
      "Coins : True : System.Boolean ; Level : 3 : System.Int32\n",
  };
  for (const char* primary : primaries) {
    SCOPED_TRACE(primary);
    FreshRun();
    std::filesystem::remove_all(dir_);
    std::filesystem::create_directory(dir_);
    WriteText(SavePath() + ".bak", kBackupLine);
    WriteText(SavePath(), primary);
    {
      LogCapture log;
      EXPECT_EQ(SaveStore::GetInt("Coins", 0), 600);
      EXPECT_EQ(SaveStore::GetInt("Level", 0), 3) << "the rest of the file is newer";
      EXPECT_TRUE(log.Contains("took its value from the backup " + SavePath() + ".bak"));
    }
    // No Set came before this: taking the value from the backup is a change in itself, so the
    // flush has something to write.
    SaveStore::Flush();
    EXPECT_EQ(ReadText(SavePath() + ".bak"), kBackupLine) << "the good backup is kept";
    EXPECT_NE(ReadText(SavePath()).find("Coins : 600 : System.Int32"), std::string::npos);
    FreshRun();
    EXPECT_EQ(SaveStore::GetInt("Coins", 0), 600) << "and the coins survive the next run";
  }
  // A backup with the same fault gives the default, and is still not replaced.
  FreshRun();
  WriteText(SavePath() + ".bak", "Coins : x : System.String\n");
  WriteText(SavePath(), "Coins : 1234 : System.String\n");
  // Neither file holds an int for Coins, so the caller's 7 is used.
  EXPECT_EQ(SaveStore::GetInt("Coins", 7), 7);
  SaveStore::Flush();
  EXPECT_EQ(ReadText(SavePath() + ".bak"), "Coins : x : System.String\n");
}

// The good Coins entry stays although there is no backup to help, and Score falls to the default
// given by its first reader.
TEST_F(SaveStoreTest, DamagedKeysWithoutABackupStartFromTheirDefaults) {
  WriteText(SavePath(), "Coins : 650 : System.Int32 ; Score : 7x : System.Int32\n");
  LogCapture log;
  EXPECT_EQ(SaveStore::GetInt("Coins", 0), 650);
  EXPECT_EQ(SaveStore::GetInt("Score", 5), 5);
  EXPECT_TRUE(log.Contains("has 1 damaged entries; there is no usable backup"));
  EXPECT_TRUE(log.Contains("1 key (Score) start from their first-run values"));
  SaveStore::Flush();
  EXPECT_FALSE(std::filesystem::exists(SavePath() + ".bak")) << "a damaged file is no backup";
}

// Nothing but a regular file of sane size is read, and reading never waits or fills memory;
// the backup is read instead, and the save afterwards replaces the thing with a good file.
TEST_F(SaveStoreTest, SpecialFilesAreDamageAndTheBackupIsRead) {
  for (const SpecialFileCase& c : kSpecialFiles) {
    SCOPED_TRACE(c.name);
    FreshRun();
    WriteText(SavePath() + ".bak", "Coins : 600 : System.Int32\n");
    // Puts something other than an ordinary save file at the path. The good-looking text with
    // Coins 1 must not be read where the kind of file can hold it; the backup's 600 tells the two
    // apart.
    MakeSpecialFile(c.kind, SavePath(), "Coins : 1 : System.Int32\n");
    LogCapture log;
    EXPECT_EQ(SaveStore::GetInt("Coins", 0), 600);
    EXPECT_TRUE(log.Contains("cannot read the save file " + SavePath() + ": " + c.logged));
    EXPECT_TRUE(log.Contains("read its backup"));
    SaveStore::SetInt("Coins", 601);
    SaveStore::Flush();
    EXPECT_EQ(ReadText(SavePath() + ".bak"), "Coins : 600 : System.Int32\n");
    if (c.kind != SpecialFile::Folder) {  // a rename cannot replace a folder
      EXPECT_EQ(ReadText(SavePath()), "Coins : 601 : System.Int32\n");
    }
    // Takes away whatever stands at the path, a folder included, so that the next kind can be made
    // there.
    std::filesystem::remove_all(SavePath());
  }
}

// The format's unescape runs "\:" to ":" over the whole text, then "\;" to ";"; the store's
// single pass must give the same for every text.
TEST_F(SaveStoreTest, UnescapeEqualsTheTwoPassesOfTheFormat) {
  // The plain form of the rule, used as the yardstick. After a replacement the search goes on
  // behind the new character, so a pass never rereads its own output: "\\\\:" (two backslashes and
  // a colon) becomes "\\:" and stays so.
  auto twoPasses = [](std::string text) {
    for (auto [from, to] : {std::pair{"\\:", ":"}, std::pair{"\\;", ";"}}) {
      for (size_t at = 0; (at = text.find(from, at)) != std::string::npos; at += 1) {
        text.replace(at, 2, to);
      }
    }
    return text;
  };
  const char alphabet[] = {'\\', ':', ';', 'a'};
  std::string text;
  int checked = 0;
  // Every text of up to 7 characters over the alphabet.
  std::function<void()> walk = [&] {
    // A failed ASSERT leaves only this call of walk, before the count goes up, so a mismatch also
    // shows in the total below.
    ASSERT_EQ(SaveStore::Unescape(text), twoPasses(text)) << text;
    ++checked;
    if (text.size() == 7) return;
    // All calls share one text; each adds a character, goes deeper and takes it off again, so the
    // text is as it was when the call returns.
    for (char c : alphabet) {
      text.push_back(c);
      walk();
      text.pop_back();
    }
  };
  walk();
  // The sum of 4^n for n from 0 to 7: 1 + 4 + 16 + 64 + 256 + 1024 + 4096 + 16384. It guards
  // against a walk that ends early and checks little.
  EXPECT_EQ(checked, 21845);
  // And the writer escapes what this unescape reads.
  SaveStore::SetString("k", "a:b;\\:");
  SaveStore::Flush();
  // The writer puts a backslash before ':' and ';' but does not double a backslash that is already
  // there, so "\\:" is stored as "\\\\:" and reads back right.
  EXPECT_EQ(ReadText(SavePath()), "k : a\\:b\\;\\\\: : System.String\n");
}

// A line near the size cap made mostly of escapes reads back exactly.
TEST_F(SaveStoreTest, ALongLineOfEscapesReadsBack) {
  std::string big;
  // Three steps add "a;::", so the text has 800000 characters. Three of every four need a
  // backslash, which makes about 1.4 million bytes in the file.
  for (int i = 0; i < 600000; ++i) big += i % 3 ? ":" : "a;";
  SaveStore::SetString("big", big);
  SaveStore::SetInt("Coins", 5);
  SaveStore::Flush();
  ASSERT_GT(std::filesystem::file_size(SavePath()), 1200000u);
  FreshRun();
  LogCapture log;
  EXPECT_EQ(SaveStore::GetString("big", ""), big);
  EXPECT_EQ(SaveStore::GetInt("Coins", 0), 5);
  EXPECT_TRUE(log.Lines().empty());
}

// A damaged entry of megabytes is logged as an excerpt, not whole.
TEST_F(SaveStoreTest, AHugeDamagedEntryIsLoggedShort) {
  // The backslashes hold no separator, so they form a single entry of one part, 3000000 bytes
  // long.
  WriteText(SavePath(), "Coins : 5 : System.Int32 ; " + std::string(3000000, '\\') + "\n");
  LogCapture log;
  EXPECT_EQ(SaveStore::GetInt("Coins", 0), 5);
  // Without a line the loop below would pass without checking anything.
  ASSERT_FALSE(log.Lines().empty());
  for (const auto& line : log.Lines()) EXPECT_LT(line.text.size(), 1000u);
  EXPECT_TRUE(log.Contains("(3000000 bytes)"));
}

// One way to make a replace fail. The prepare step runs once the old file is in place, and error
// is how the message must begin.
struct WriteFailureCase {
  const char* name;
  std::function<void(const std::string& path)> prepare;
  const char* error;
};

// A write that fails part way leaves the old file (or nothing) and no temporary file.
TEST_F(SaveStoreTest, AFailedReplaceLeavesTheOldFileAndNoTemporaryFile) {
  // Declared outside the cases because the limit must still hold after prepare returns; the test
  // lifts it itself as soon as the replace has failed.
  std::unique_ptr<FileSizeLimit> limit;
  const WriteFailureCase cases[] = {
      {"disk full", [&](const std::string&) { limit = std::make_unique<FileSizeLimit>(100); },
       "cannot write"},
      {"a folder in the way",
       [](const std::string& path) {
         std::filesystem::remove(path);
         std::filesystem::create_directory(path);
       },
       "cannot rename the temporary file"},
  };
  for (const WriteFailureCase& c : cases) {
    SCOPED_TRACE(c.name);
    std::string path = Path("file");
    std::string error;
    ASSERT_TRUE(ReplaceFileAtomically(path, "old\n", "", error)) << error;
    c.prepare(path);
    // The 5000 bytes are well over the limit of 100, so the first case fails while writing. The
    // second writes its temporary file in full and fails only at the rename, so it is the one that
    // has a finished file to remove.
    EXPECT_FALSE(ReplaceFileAtomically(path, std::string(5000, 'n'), "", error));
    limit.reset();
    EXPECT_TRUE(error.starts_with(c.error)) << error;
    std::vector<std::string> names = DirNames();
    EXPECT_TRUE(std::none_of(names.begin(), names.end(), [](const std::string& n) {
      return n.find(".tmp") != n.npos;
    })) << testing::PrintToString(names);
    // True for the disk-full case only; in the other the path is now a folder and there is no old
    // text to compare.
    if (std::filesystem::is_regular_file(path)) {
      EXPECT_EQ(ReadText(path), "old\n");
    }
    std::filesystem::remove_all(path);
  }
}

// Names planted where a save once put its temporary files lead nowhere: the save creates
// files of its own and never writes through a link.
TEST_F(SaveStoreTest, ASaveNeverWritesThroughAPlantedLink) {
  std::string victim = Path("victim");
  WriteText(victim, "precious\n");
  for (const char* name : {"a.bin.tmp", "a.bin.bak.tmp"}) {
    // Both links lead to the victim file, so a save that opened either name for writing would
    // overwrite it.
    std::filesystem::create_symlink(victim, Path(name));
  }
  // Three saves, so the backup is made and then replaced as well: the file ends with 3 and the
  // backup with 2.
  for (int i = 1; i <= 3; ++i) {
    SaveStore::SetInt("Coins", i);
    SaveStore::Flush();
  }
  EXPECT_EQ(ReadText(victim), "precious\n");
  EXPECT_EQ(ReadText(SavePath()), "Coins : 3 : System.Int32\n");
  EXPECT_EQ(ReadText(SavePath() + ".bak"), "Coins : 2 : System.Int32\n");
  // The links are still listed, so the saves neither followed nor used up those names, and they
  // left no temporary files of their own.
  EXPECT_EQ(DirNames(), (std::vector<std::string>{"a.bin", "a.bin.bak", "a.bin.bak.tmp",
                                                  "a.bin.tmp", "victim"}));
}

// Two writers replace one file at once while a reader reads it: every read is one whole
// version (a shared temporary name gave half-written and empty files).
TEST_F(SaveStoreTest, TwoWritersAtOnceNeverTearTheFile) {
  // The versions differ in letter and in length, so a mixed, short or empty read equals neither.
  const std::string versions[] = {std::string(300000, 'a') + "\n", std::string(200000, 'b') + "\n"};
  std::string path = SavePath();
  std::string error;
  ASSERT_TRUE(ReplaceFileAtomically(path, versions[0], "", error));
  std::atomic<bool> done{false};
  std::atomic<int> failures{0};
  // Both writers also rotate into the same backup, so the two files are contended at once.
  // Failures are counted in an atomic because both threads add to it.
  auto writer = [&](const std::string& text) {
    for (int i = 0; i < 40; ++i) {
      std::string e;
      if (!ReplaceFileAtomically(path, text, path + ".bak", e)) ++failures;
    }
  };
  // Plain ints are enough: the reader thread alone changes them, and the test looks at them only
  // after joining it.
  int reads = 0;
  int torn = 0;
  std::thread reader([&] {
    while (!done) {
      std::string text = ReadText(path);
      ++reads;
      if (text != versions[0] && text != versions[1]) ++torn;
    }
  });
  std::thread w0(writer, versions[0]);
  std::thread w1(writer, versions[1]);
  w0.join();
  w1.join();
  // Set after both writers have ended, so the reader covers their whole run; it would loop for
  // ever if this were left out.
  done = true;
  reader.join();
  EXPECT_EQ(failures, 0);
  EXPECT_EQ(torn, 0) << "of " << reads << " reads";
  // Zero torn reads would mean little if the reader had never got a turn.
  EXPECT_GT(reads, 0);
  std::string backup = ReadText(path + ".bak");
  // Which writer comes last is not fixed, so either version will do as long as it is whole.
  EXPECT_TRUE(backup == versions[0] || backup == versions[1]);
  EXPECT_EQ(DirNames(), (std::vector<std::string>{"a.bin", "a.bin.bak"}));
}

// A temporary name is the file's own name plus ".tmp", followed by the end or by a dash and more.
// That is why "a.bin.tmpx" is refused, and why a file's temporary names are not confused with
// those of its backup.
TEST_F(SaveStoreTest, TemporaryFileNames) {
  const std::pair<const char*, bool> cases[] = {
      {"a.bin.tmp-123-abcdefgh", true},
      {"a.bin.tmp", true},
      {"a.bin", false},
      {"a.bin.bak", false},
      {"a.bin.tmpx", false},
      {"b.bin.tmp-1", false},
      {"a.bin.bak.tmp-1-x", false},  // a temporary file of the backup, not of "a.bin"
  };
  for (auto [name, expected] : cases) {
    EXPECT_EQ(engine::IsTemporaryFileOf(name, "a.bin"), expected) << name;
  }
  EXPECT_TRUE(engine::IsTemporaryFileOf("a.bin.bak.tmp-1-x", "a.bin.bak"));
}

}  // namespace
