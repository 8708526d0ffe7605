// The real binary and the save file: on an empty data directory the first save writes the
// whole record, byte for byte as every earlier build did; a player's file survives every way
// into the game; the demo leaves it untouched.

#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "platform/save_store.h"
#include "support/test_world.h"

namespace {

std::string ReadText(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

std::string KnownFirstRunFile() {
  return ReadText(std::string(GEARLINE_SOURCE_DIR) + "/tests/progress/first_run_a.bin");
}

void Replace(std::string& text, const std::string& from, const std::string& to) {
  size_t at = text.find(from);
  ASSERT_NE(at, std::string::npos) << from;
  text.replace(at, from.size(), to);
}

// Runs the game headless on `data` with `args` (and a script, when given); its exit status.
int RunGame(const testing_support::TempDir& dir, const std::string& data, const std::string& args,
            const std::string& script = {}) {
  std::string command =
      std::string(GEARLINE_BINARY) + " --headless --data-dir " + data + " " + args;
  if (!script.empty()) {
    std::string path = dir.path() + "/run.gls";
    std::ofstream(path) << script;
    command += " --script " + path;
  }
  return std::system((command + " > /dev/null 2>&1").c_str());
}

TEST(FirstRunBinary, FirstSaveWrites547EntriesInTheKnownFormat) {
  testing_support::TempDir dir;
  std::string script = dir.path() + "/first.gls";
  std::ofstream(script) << "until scene == MainMenu within 0.1\nprogress save\n";
  std::string data = dir.path() + "/data";
  std::string command = std::string(GEARLINE_BINARY) + " --headless --script " + script +
                        " --data-dir " + data + " > /dev/null 2>&1";
  ASSERT_EQ(std::system(command.c_str()), 0);

  std::ifstream in(data + "/a.bin");
  std::string line;
  ASSERT_TRUE(std::getline(in, line));
  auto entries = engine::SaveStore::SplitEntries(line);
  EXPECT_EQ(entries.size(), 547u);
  EXPECT_NE(std::find(entries.begin(), entries.end(), "Coins : 0 : System.Int32"), entries.end());
  std::string rest;
  EXPECT_FALSE(std::getline(in, rest));  // one line, ended by a line break

  // Players' files were written in this key order and text; a change here is a format change.
  std::string known = KnownFirstRunFile();
  ASSERT_FALSE(known.empty());
  EXPECT_TRUE(ReadText(data + "/a.bin") == known) << "the first-run save file changed";
}

// A player's file, with values no first run has.
class PlayersFileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::filesystem::create_directories(data);
    std::string text = KnownFirstRunFile();
    Replace(text, "CurrentLevel : 0 :", "CurrentLevel : 2 :");
    Replace(text, "Coins : 0 :", "Coins : 4242 :");
    Replace(text, "CurrentVehicleinSelection : 0 :", "CurrentVehicleinSelection : 1 :");
    Replace(text, "LastDateAd1 :  :", "LastDateAd1 : keep\\:me :");
    Replace(text, "LevelsStar_010 : 0 :", "LevelsStar_010 : 3 :");
    Replace(text, "LevelsMode_012 : 0 :", "LevelsMode_012 : 1 :");
    std::ofstream(data + "/a.bin", std::ios::binary) << text;
    playersFile = text;
  }

  // The player's values, in the file and in its backup (there when the game saved).
  void ExpectPlayersValuesKept(bool saved) {
    ASSERT_EQ(std::filesystem::exists(data + "/a.bin.bak"), saved);
    for (const std::string& file : {data + "/a.bin", data + "/a.bin.bak"}) {
      if (!saved && file.ends_with(".bak")) continue;
      std::string text = ReadText(file);
      for (const char* entry :
           {"Coins : 4242 : System.Int32", "CurrentLevel : 2 : System.Int32",
            "LastDateAd1 : keep\\:me : System.String", "LevelsStar_010 : 3 : System.Int32"}) {
        EXPECT_NE(text.find(entry), std::string::npos) << file << " lost " << entry;
      }
    }
  }

  testing_support::TempDir dir;
  std::string data = dir.path() + "/data";
  std::string playersFile;
};

struct WayIn {
  const char* name;
  const char* args;
  const char* script;  // empty: no script
  bool saves;          // a screen on the way saves the record
};
void PrintTo(const WayIn& way, std::ostream* out) { *out << way.name; }

class WaysIntoTheGame : public PlayersFileTest, public ::testing::WithParamInterface<WayIn> {};

// Two runs: the second one's save would also replace the backup with whatever the first left.
TEST_P(WaysIntoTheGame, KeepThePlayersProgress) {
  const WayIn& way = GetParam();
  for (int run = 0; run < 2; ++run) ASSERT_EQ(RunGame(dir, data, way.args, way.script), 0);
  ExpectPlayersValuesKept(way.saves);
}

INSTANTIATE_TEST_SUITE_P(
    Scenes, WaysIntoTheGame,
    ::testing::Values(
        WayIn{"Startup", "--frames 30", "", false},
        WayIn{"GamePlay01", "--scene GamePlay01 --frames 10", "", true},
        WayIn{"GamePlay02", "--scene GamePlay02 --frames 10", "", true},
        WayIn{"FreeRoam", "--scene FreeRoam --frames 10", "", true},
        WayIn{
            "MainMenuThenPlay", "--scene MainMenu",
            "frames 2\nclick StartBtn_Click\nuntil active Environment01 within 3\n"
            "click Environment01\nuntil active LevelsMode_01[2] within 3\nclick LevelsMode_01[2]\n"
            "until active #VehicalSelectionController/PlayButton within 2\n"
            "click #VehicalSelectionController/PlayButton\n"
            "until scene == GamePlay01 within 3\nframes 10\n",
            true}),
    [](const ::testing::TestParamInfo<WayIn>& info) { return std::string(info.param.name); });

// The demo chooses level 1 and vehicle 0 and the HUD saves as it comes up; none of it may
// reach the player's file.
TEST_F(PlayersFileTest, TheDemoSavesNothing) {
  ASSERT_EQ(RunGame(dir, data, "--autoplay",
                    "until scene == GamePlay01 within 3\nexpect DataCentre.CurrentLevel == 0\n"
                    "frames 60\nprogress save\n"),
            0);
  EXPECT_TRUE(ReadText(data + "/a.bin") == playersFile) << "the demo changed the save file";
  EXPECT_FALSE(std::filesystem::exists(data + "/a.bin.bak"));
}

// Without a frame count the demo ends itself, exit status 0, once its level is done, and the
// player's file is still as it was. `timeout` only keeps a demo that never ends from holding
// up the suite.
TEST_F(PlayersFileTest, TheDemoEndsItselfOnceItsLevelIsDone) {
  const std::string out = dir.path() + "/demo.txt";
  const std::string command = "timeout 600 " + std::string(GEARLINE_BINARY) +
                              " --headless --autoplay --data-dir " + data + " > " + out + " 2>&1";
  int status = std::system(command.c_str());
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0) << ReadText(out);
  EXPECT_NE(ReadText(out).find("autoplay: the level is complete"), std::string::npos)
      << ReadText(out);
  EXPECT_TRUE(ReadText(data + "/a.bin") == playersFile) << "the demo changed the save file";
}

}  // namespace
