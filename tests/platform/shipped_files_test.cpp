#include "platform/shipped_files.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "support/test_world.h"

namespace {

namespace fs = std::filesystem;

TEST(ShippedFiles, AnInstalledGameReadsTheFolderBesideItElseTheSourceTree) {
  testing_support::TempDir dir;
  const fs::path root = dir.path();
  fs::create_directories(root / "usr/games");
  fs::create_directories(root / "usr/share/gearline");
  std::ofstream(root / "usr/share/gearline/gearline.toml") << "[ads]\n";
  // A folder of the marker's name is no settings file.
  fs::create_directories(root / "odd/games");
  fs::create_directories(root / "odd/share/gearline/gearline.toml");
  fs::create_directories(root / "bare/games");

  const std::string installed = (root / "usr/share/gearline").string();
  const std::string wouldBe = (root / "bare/share/gearline").string();
  const struct {
    std::string program;
    std::string fallback;
    std::string expected;
  } cases[] = {
      {(root / "usr/games/gearline").string(), "/src/config", installed},
      {(root / "usr/games/gearline").string(), "", installed},
      {(root / "bare/games/gearline").string(), "/src/config", "/src/config"},
      {(root / "odd/games/gearline").string(), "/src/config", "/src/config"},
      // Nowhere to fall back on: the missing file is looked for, and reported, beside the game.
      {(root / "bare/games/gearline").string(), "", wouldBe},
      {"", "/src/config", "/src/config"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(engine::ShippedFilesDirectoryFor(c.program, "../share/gearline", "gearline.toml",
                                               c.fallback),
              c.expected)
        << c.program << " / fallback '" << c.fallback << "'";
  }
}

TEST(ShippedFiles, TheBuildFolderReadsTheSourceTreesSettings) {
  // The test binary sits in the build folder, which no install laid out.
  EXPECT_EQ(fs::path(engine::ShippedFilesDirectory()), fs::path(GEARLINE_SOURCE_DIR) / "config");
}

}  // namespace
