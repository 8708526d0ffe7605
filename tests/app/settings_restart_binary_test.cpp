// The player's settings survive a restart: one real game changes them on the settings pages,
// the next one on the same data directory starts with them applied, unless its command line
// names the window.

#include <gtest/gtest.h>
#include <sys/wait.h>

#include <array>
#include <cstdio>
#include <fstream>
#include <string>

#include "support/command_run.h"
#include "support/test_world.h"

namespace {

using GameRun = testing_support::CommandRun;

GameRun RunScript(const std::string& dir, const std::string& name, const std::string& script,
                  const std::string& extra = "") {
  std::string path = dir + "/" + name + ".gls";
  std::ofstream(path) << script;
  std::string command = std::string(GEARLINE_BINARY) + " --headless --data-dir " + dir +
                        "/data --script " + path + " " + extra + " 2>&1";
  return testing_support::RunCommand(command);
}

constexpr const char* kToMenu =
    "until scene == MainMenu within 2\n"
    "until inactive LoadingScreen within 3\n";

// Through the pages as a player does: the master slider pressed a quarter along, music two
// steps down by key, full screen at 1366 x 768 without vsync, I to accelerate.
constexpr const char* kChange =
    "click Setting_BtnClick\n"
    "click AudioPageButton\n"
    "pointer move 870 700\n"
    "pointer down 870 700\n"
    "frames 1\n"
    "pointer up 870 700\n"
    "frames 1\n"
    "press Down\n"
    "press Down\n"
    "press Left\n"
    "press Left\n"
    "press Escape\n"
    "frames 1\n"
    "click DisplayPageButton\n"
    "click DisplayModeButton\n"
    "click WindowSizeButton\n"
    "click VsyncButton\n"
    "press Escape\n"
    "frames 1\n"
    "click ControlsPageButton\n"
    "click ThrottleKey1\n"
    "press I\n"
    "expect key Throttle 1 == \"I\"\n"
    "expect volume master == 0.25\n"
    "expect volume music == 0.9\n";

constexpr const char* kApplied =
    "expect volume master == 0.25\n"
    "expect volume music == 0.9\n"
    "expect volume effects == 1\n"
    "expect key Throttle 1 == \"I\"\n"
    "expect key Throttle 2 == \"W\"\n"
    // The pages show what was kept.
    "click Setting_BtnClick\n"
    "click AudioPageButton\n"
    "expect text MasterVolumeValue == \"25\"\n"
    "expect text MusicVolumeValue == \"90\"\n"
    "press Escape\n"
    "frames 1\n"
    "click ControlsPageButton\n"
    "expect text ThrottleKey1/Caption == \"I\"\n";

}  // namespace

TEST(SettingsRestartBinary, SettingsChangedOnThePagesAreAppliedInTheNextRun) {
  testing_support::TempDir dir;
  GameRun first = RunScript(dir.path(), "change", std::string(kToMenu) + kChange);
  ASSERT_EQ(first.status, 0) << first.output;

  GameRun second = RunScript(dir.path(), "check",
                             std::string(kToMenu) + kApplied +
                                 "expect display fullscreen\n"
                                 "expect display width == 1366\n"
                                 "expect display height == 768\n"
                                 "expect not display vsync\n"
                                 "press Escape\nframes 1\n"
                                 "click DisplayPageButton\n"
                                 "expect text WindowSizeButton/Caption == \"1366 x 768\"\n"
                                 "expect text DisplayModeButton/Caption == \"FULL SCREEN\"\n");
  EXPECT_EQ(second.status, 0) << second.output;

  // A window named on the command line wins for its run; the other settings still apply.
  GameRun named = RunScript(dir.path(), "named",
                            std::string(kToMenu) + kApplied + "expect not display fullscreen\n",
                            "--window 800x600");
  EXPECT_EQ(named.status, 0) << named.output;
}
