// The whole loop through the screens alone, in the real game: a new player's first level
// from the main menu to the complete screen and back, then a restart of the game on the same
// data directory that finds the next level open.

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

#include "support/test_world.h"

namespace {

int RunScript(const std::string& data, const std::string& script, const std::string& out) {
  std::string command = std::string(GEARLINE_BINARY) + " --headless --data-dir '" + data +
                        "' --script '" + std::string(GEARLINE_SOURCE_DIR) +
                        "/tests/scenarios/whole_loop/" + script + "' > '" + out + "' 2>&1";
  return std::system(command.c_str());
}

std::string Output(const std::string& out) {
  std::ifstream in(out);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

}  // namespace

TEST(WholeLoop, ANewPlayersFirstLevelAndTheNextOneAfterARestart) {
  testing_support::TempDir dir;
  const std::string data = dir.path() + "/data";
  const std::string out = dir.path() + "/out.txt";
  ASSERT_EQ(RunScript(data, "new_player.gls", out), 0) << Output(out);
  EXPECT_EQ(RunScript(data, "after_restart.gls", out), 0) << Output(out);
}
