// The real binary on an empty data directory: it reaches the main menu at once, and its
// first save writes the whole record to "a.bin", byte for byte as every earlier build did.

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <iterator>

#include "platform/save_store.h"
#include "support/test_world.h"

namespace {

std::string ReadText(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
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
  std::string known = ReadText(std::string(GEARLINE_SOURCE_DIR) + "/tests/progress/first_run_a.bin");
  ASSERT_FALSE(known.empty());
  EXPECT_TRUE(ReadText(data + "/a.bin") == known) << "the first-run save file changed";
}

}  // namespace
