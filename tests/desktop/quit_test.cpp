// Leaving the desktop game through its own quit prompt: the process ends without tearing the
// window and the driver down, so what must outlive it is checked on disk and in its output.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "platform/prefs_store.h"
#include "platform/save_store.h"
#include "support/command_run.h"
#include "support/test_world.h"

namespace {

bool HaveXvfb() { return std::system("command -v xvfb-run >/dev/null 2>&1") == 0; }

std::string ReadAll(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

// Coins saved, the music volume changed on its page (written through to the settings), then
// QUIT and QUIT again in the prompt. The step after the prompt never runs: the game is gone.
constexpr const char* kSaveThenQuit =
    "until scene == MainMenu within 5\n"
    "until inactive LoadingScreen within 3\n"
    "set DataCentre.Coins 4321\n"
    "progress save\n"
    "set prefs.Volume.Music 35\n"
    "click QuitGameButton\n"
    "until active ExitPopUp within 2\n"
    "click ExitPopUp/YesButton\n"
    "frames 30\n"
    "expect scene == NoSuchScene\n";

TEST(DesktopQuit, TheRecordAndTheSettingsAreWholeOnDiskAndTheVerdictIsPrinted) {
  if (!HaveXvfb()) GTEST_SKIP() << "xvfb-run is not installed (make deps)";
  testing_support::TempDir dir;
  std::string script = dir.path() + "/quit.gls";
  std::string data = dir.path() + "/data";
  std::ofstream(script) << kSaveThenQuit;
  // Through a pipe the game's output is fully buffered: it shows only if it was flushed.
  testing_support::CommandRun run = testing_support::RunCommand(
      "xvfb-run -a -s '-screen 0 1280x720x24' " + std::string(GEARLINE_BINARY) +
      " --window 1280x720 --script " + script + " --data-dir " + data + " 2>&1");
  EXPECT_EQ(run.status, 0) << run.output;
  EXPECT_NE(run.output.find(" passed, 0 failed"), std::string::npos) << run.output;
  EXPECT_EQ(run.output.find("NoSuchScene"), std::string::npos) << "no step ran after the quit";

  std::filesystem::path record = std::filesystem::path(data) / engine::SaveStore::kFileName;
  engine::SaveStore::Parsed parsed = engine::SaveStore::Parse(ReadAll(record), record.string());
  EXPECT_EQ(parsed.damaged, 0);
  bool coins = false;
  for (const engine::SaveStore::Entry& e : parsed.entries)
    if (e.key == "Coins") coins = std::get<std::int32_t>(e.value) == 4321;
  EXPECT_TRUE(coins) << "the saved coins are in the record";
  EXPECT_GT(parsed.entries.size(), 10u) << "the whole record, not a part of it";

  std::filesystem::path prefs = std::filesystem::path(data) / engine::PrefsStore::kFileName;
  engine::PrefsStore::Parsed settings = engine::PrefsStore::Parse(ReadAll(prefs), prefs.string());
  EXPECT_TRUE(settings.usable);
  EXPECT_EQ(settings.damaged, 0);
  auto music = settings.values.find("Volume.Music");
  ASSERT_NE(music, settings.values.end());
  EXPECT_EQ(std::get<int>(music->second), 35);

  for (const auto& entry : std::filesystem::directory_iterator(data))
    EXPECT_NE(entry.path().extension().string(), std::string(engine::kStoreTempSuffix))
        << "a half-written file is left: " << entry.path();
}

}  // namespace
