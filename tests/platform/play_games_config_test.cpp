// The settings reader: the data directory's file overrides single keys of the shipped one,
// a damaged file is reported and left out, a key of the wrong type reads as missing.

#include <gtest/gtest.h>

#include <fstream>

#include "platform/play_games_config.h"
#include "support/test_world.h"

using engine::PlayGamesConfig;
using testing_support::WorldTest;

namespace {

class PlayGamesConfigTest : public WorldTest {
 protected:
  // The settings are static, so text loaded by one test would otherwise stay in force for the
  // next.
  void TearDown() override { PlayGamesConfig::Reload(); }
};

TEST_F(PlayGamesConfigTest, TheOverrideFileReplacesSingleKeysOfTheShippedOne) {
  // The temporary stream is closed at the end of this statement, so the text is in the file before
  // Reload reads it.
  std::ofstream(PlayGamesConfig::OverridePath()) << "[playgames]\nsign_in_succeeds = false\n";
  PlayGamesConfig::Reload();
  EXPECT_EQ(PlayGamesConfig::Bool("playgames.sign_in_succeeds"), false);
  // Keys the override does not name keep their shipped values.
  EXPECT_FALSE(PlayGamesConfig::String("playgames.leaderboard_id", "").empty());
  // These counts come from the shipped settings and have to change together with them.
  EXPECT_EQ(PlayGamesConfig::StringArray("playgames.achievement_ids")->size(), 11u);
  EXPECT_EQ(PlayGamesConfig::StringArray("links.other_apps")->size(), 4u);
  EXPECT_EQ(PlayGamesConfig::TableArray("playgames.achievements").size(), 11u);
}

TEST_F(PlayGamesConfigTest, ADamagedOverrideIsReportedAndTheShippedValuesStay) {
  std::ofstream(PlayGamesConfig::OverridePath()) << "[playgames\nsign_in_succeeds = = x\n";
  PlayGamesConfig::Reload();
  EXPECT_TRUE(tw.log().Contains("is damaged"));
  // The shipped value is true, so the damaged file has contributed nothing, not even the key it
  // mentions.
  EXPECT_EQ(PlayGamesConfig::Bool("playgames.sign_in_succeeds"), true);
}

TEST_F(PlayGamesConfigTest, WrongTypesReadAsMissingWithAWarning) {
  // The unclosed bracket on the last line makes the load of the whole text fail.
  EXPECT_FALSE(PlayGamesConfig::LoadFromText("a = 1\nb = [1, 2]\nc = \"x\"\nd = [\"x\", 2]\n"
                                             "e = [{ id = \"x\" }, 3]\n[broken"));
  ASSERT_TRUE(PlayGamesConfig::LoadFromText(
      "a = 1\nb = [1, 2]\nc = \"x\"\nd = [\"x\", 2]\ne = [{ id = \"x\", n = 4 }, 3]\n"));
  EXPECT_FALSE(PlayGamesConfig::String("a").has_value());
  EXPECT_FALSE(PlayGamesConfig::StringArray("b").has_value());
  EXPECT_FALSE(PlayGamesConfig::Bool("c").has_value());
  // One element of the wrong type makes a whole text array read as missing.
  EXPECT_FALSE(PlayGamesConfig::StringArray("d").has_value());
  auto tables = PlayGamesConfig::TableArray("e");
  // A table array is more lenient: the entry 3 is dropped and the table beside it stays, without
  // its number n.
  ASSERT_EQ(tables.size(), 1u);
  EXPECT_EQ(tables[0].at("id"), "x");
  EXPECT_FALSE(tables[0].contains("n"));
  EXPECT_FALSE(PlayGamesConfig::String("missing").has_value());
  EXPECT_TRUE(tw.log().Contains("setting a is not a text"));
}

}  // namespace
