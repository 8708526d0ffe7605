// The level to play next on the grid: the first open level without stars, else the one after
// the level last played; and the grid's marks, one of them, on that level's button.

#include "selection/next_level_mark.h"

#include <gtest/gtest.h>

#include <climits>
#include <optional>
#include <vector>

#include "progress/data_centre.h"
#include "scenes/level_grid_screen.h"
#include "selection/level_selection_controller.h"
#include "support/test_world.h"

namespace {

// Levels count from 0 here. In the replay case, levels 0 to 2 have stars and level 3 is open
// without any, so the answer is 3, although level 0 was played last and 1 would follow it. The
// last played level counts only when no open level lacks stars.
TEST(NextLevelToPlay, TheFirstOpenLevelWithoutStarsElseTheOneAfterTheLastPlayed) {
  struct Case {
    const char* name;
    std::vector<int> open, stars;
    int lastPlayed;
    std::optional<int> next;
  } cases[] = {
      {"a new player", {1, 0, 0}, {0, 0, 0}, 0, 0},
      {"the frontier, not the level after a replay", {1, 1, 1, 1, 0}, {3, 3, 1, 0, 0}, 0, 3},
      {"an earlier open level left without stars", {1, 1, 1, 0}, {3, 0, 2, 0}, 2, 1},
      {"all open starred: after the last played", {1, 1, 1, 0}, {3, 3, 3, 0}, 0, 1},
      {"all open starred, the next locked: the nearest open before",
       {1, 1, 1, 0},
       {3, 3, 3, 0},
       2,
       2},
      {"the mode's last level played", {1, 1, 1}, {3, 3, 3}, 2, 2},
      {"a saved index past the end", {1, 1, 1}, {3, 3, 3}, INT_MAX, 2},
      {"a negative saved index", {1, 1, 1}, {3, 3, 3}, -7, 0},
      {"a damaged negative star count is none", {1, 1}, {3, -2}, 0, 1},
      {"levels beyond the stars table have none", {1, 1, 1}, {3}, 0, 1},
      {"nothing open", {0, 0}, {0, 0}, 0, std::nullopt},
      {"no levels", {}, {}, 0, std::nullopt},
  };
  // The INT_MAX case needs the saved index brought into range before 1 is added to it, since the
  // sum would overflow an int. With nothing open, the result is empty and not 0, which would name
  // a real level.
  for (const Case& c : cases)
    EXPECT_EQ(NextLevelMark::NextLevelToPlay(c.open, c.stars, c.lastPlayed), c.next) << c.name;
}

TEST(NextLevelToPlay, OnlyTheTwoLevelModesHaveOne) {
  testing_support::TestWorld tw;
  DataCentre::LevelsMode_01[0] = 1;
  DataCentre::LevelsMode_02[0] = 1;
  EXPECT_EQ(NextLevelMark::NextLevelOfMode(1), 0);
  EXPECT_EQ(NextLevelMark::NextLevelOfMode(2), 0);
  // Level 0 is open in both tables, so an empty result here comes from the mode number and not
  // from a lack of open levels.
  for (int mode : {0, 3, -1}) EXPECT_EQ(NextLevelMark::NextLevelOfMode(mode), std::nullopt);
}

// Which mode-1 buttons show their mark, as indices.
std::vector<int> Marked(const LevelSelectionController& grid) {
  std::vector<int> marked;
  for (size_t i = 0; i < grid.LevelsMode_01.size(); ++i) {
    engine::Transform* mark = grid.LevelsMode_01[i]->transform().Find("NextLevel");
    // activeInHierarchy also looks at the parents, so a mark that is switched on inside a hidden
    // grid does not count. Buttons without a mark are passed over.
    if (mark && mark->gameObject().activeInHierarchy()) marked.push_back(static_cast<int>(i));
  }
  return marked;
}

TEST(NextLevelMarkOnTheGrid, OneButtonIsMarkedAndTheMarkMovesWhenTheGridShowsAgain) {
  testing_support::TestWorld tw;
  DataCentre::EnvID = 1;
  DataCentre::LevelsMode_01[0] = 1;
  scenes::LevelGridScreen built = scenes::BuildLevelGridScreen();
  LevelSelectionController& grid = *built.controller;
  grid.gameObject().SetActive(true);
  tw.Frames(1);
  EXPECT_EQ(Marked(grid), std::vector<int>{0});
  // The mark is placed when the grid is shown, so the grid is hidden while the progress changes
  // and then shown again.
  grid.gameObject().SetActive(false);
  // Level 1 finished, level 2 opened, as the complete screen leaves them.
  DataCentre::LevelsStar_01[0] = 2;
  DataCentre::LevelsMode_01[1] = 1;
  grid.gameObject().SetActive(true);
  tw.Frames(1);
  // Level 0 now has 2 stars and level 1 is open with none, so the mark moves to index 1. Comparing
  // the whole list also proves that the old mark is gone.
  EXPECT_EQ(Marked(grid), std::vector<int>{1});
}

}  // namespace
