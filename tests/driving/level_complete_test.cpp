// The level-complete screen: the star limits met to the frame, the reward table, the grid
// pages, what each mode stores and unlocks, the rate-us panel, the tutorial step, the
// reports to the play-games service, the reveal and the closing, and indices out of range.

#include <gtest/gtest.h>

#include <climits>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "result_screens_fixture.h"

using namespace result_screens_test;

namespace {

TEST(LevelCompleteRules, RewardTableAndItsWorkedExamples) {
  // With m as multiplier, score is 20 x m x stars and coins are 125 x m x stars x a factor that
  // falls as levels rise, with the fraction dropped. Index 9 with 3 stars: 125 x 10 x 3 x 0.75 =
  // 2812.5, paid as 2812. In most rows m is the index plus one, but the rows for 100 and 109 fit m
  // = 91 and m = 100 (3640 = 20 x 91 x 2).
  struct Case {
    int level, stars, coins, score;
  } cases[] = {{0, 3, 600, 60},      {1, 3, 1200, 120},   {2, 1, 525, 60},      {9, 3, 2812, 600},
               {60, 1, 1906, 1220},  {73, 3, 6937, 4440}, {100, 2, 5687, 3640}, {71, 3, 6750, 4320},
               {109, 3, 9375, 6000}, {59, 2, 4500, 2400}, {29, 1, 1125, 600},   {3, 2, 1100, 160}};
  for (const Case& c : cases) {
    auto reward = LevelCompleteController::RewardFor(c.level, c.stars);
    // Stops here on an empty result, since the lines below dereference it.
    ASSERT_TRUE(reward) << c.level;
    EXPECT_EQ(reward->coins, c.coins) << "level index " << c.level << ", " << c.stars << " stars";
    EXPECT_EQ(reward->score, c.score) << "level index " << c.level << ", " << c.stars << " stars";
  }
  // 110 is the first index past the table. Beyond either end the result is empty, not a reward of
  // zero.
  for (int beyond : {110, 500, -1})
    EXPECT_FALSE(LevelCompleteController::RewardFor(beyond, 3)) << beyond;
}

TEST(LevelCompleteRules, StarLimitsAndGridPages) {
  // A limit belongs to the lower rating: 59.99 s still earns 3 stars and 60 s earns 2; 139.99 s
  // earns 2 and 140 s earns 1.
  struct Stars {
    double seconds;
    int stars;
  } limits[] = {{0, 3}, {59.99, 3}, {60, 2}, {139.99, 2}, {140, 1}, {6000, 1}};
  for (const Stars& s : limits)
    EXPECT_EQ(LevelCompleteController::StarsFor(s.seconds), s.stars) << s.seconds;

  // Pages go by level number, which starts at 1, not by index. Number 14 closes the first page and
  // 15 opens the second; 0 and 111 lie outside the levels and have no position.
  struct Page {
    int n;
    std::optional<float> position;
  } pages[] = {{1, -1942},  {14, -1942}, {15, -1371}, {29, -1371}, {30, -753},
               {45, -169},  {59, -169},  {60, 386},   {75, 981},   {90, 1602},
               {104, 1602}, {105, 1803}, {110, 1803}, {0, {}},     {111, {}}};
  for (const Page& p : pages)
    EXPECT_EQ(LevelCompleteController::GridPageOf(p.n), p.position) << p.n;
}

class LevelComplete : public ResultScreens {};

// The star timer counts whole frames: 3600 frames are exactly 60 s and give 2 stars, one
// frame fewer gives 3; 8400 frames are exactly 140 s and give 1 star.
TEST_F(LevelComplete, StarLimitsAreMetToTheFrame) {
  struct Case {
    int frames, stars, coins;
  } cases[] = {{3599, 3, 600}, {3600, 2, 400}, {8399, 2, 400}, {8400, 1, 200}};
  Build();
  for (const Case& c : cases) {
    // Payouts add to the balance, so it is cleared for each row to show one payout alone. All rows
    // replay index 0, whose stored stars are overwritten each time.
    DataCentre::Coins = 0;
    FinishAfterFrames(c.frames);
    EXPECT_EQ(complete->coinStars, c.stars) << c.frames;
    EXPECT_EQ(DataCentre::LevelsStar_01[0], c.stars) << c.frames;
    EXPECT_EQ(DataCentre::Coins, c.coins) << c.frames;
    BackToHud();
  }
}

TEST_F(LevelComplete, ModeOneStoresUnlocksPaysAndSavesInOrder) {
  DataCentre::CurrentLevel = 15;  // level number 16: the second grid page
  Build();
  // Slow motion is set on purpose, so that the check for 1 below proves that the clock was put
  // back.
  Time::timeScale = 0.2f;
  FinishInSeconds(30);
  EXPECT_FLOAT_EQ(Time::timeScale, 1.0f);
  EXPECT_FALSE(hud->isTimerRunning);
  EXPECT_EQ(DataCentre::LevelsStar_01[15], 3);
  // Index 15 was finished, so the entry after it, 16, is the one unlocked.
  EXPECT_EQ(DataCentre::LevelsMode_01[16], 1);
  EXPECT_FLOAT_EQ(DataCentre::ContainerPos1, -1371.0f);
  EXPECT_EQ(DataCentre::TotalStars, 3) << "added once in mode 1";
  // m = 16, f = 0.5: 125 x 16 x 3 x 0.5 = 3000 coins, 20 x 16 x 3 = 960 score.
  EXPECT_EQ(DataCentre::Coins, 3000);
  EXPECT_EQ(DataCentre::Score, 960);
  EXPECT_EQ(complete->levelCoinsText->text, "3000");
  EXPECT_EQ(complete->levelScoretext->text, "960");
  // The text comes from the HUD's label and not from the 30 s that set the rating, so the two may
  // differ.
  EXPECT_EQ(complete->LevelTimeText->text, "00:42") << "copied from the HUD's time label";
  EXPECT_EQ(complete->TotalCoinsText->text, "3000");
  EXPECT_EQ(complete->TotalStarsText->text, "3");
  EXPECT_TRUE(tw.log().Contains("level complete pays 3000 coins and 960 score for 3 stars"));
  SaveStore::Reset();  // read back what reached the file
  // With the values in memory wiped as well, whatever Load brings back can only have come from the
  // file.
  DataCentre::ResetToInitialValues();
  DataCentre::Load();
  EXPECT_EQ(DataCentre::Coins, 3000);
  EXPECT_EQ(DataCentre::LevelsMode_01[16], 1);
  EXPECT_EQ(DataCentre::LevelsStar_01[15], 3);
  EXPECT_EQ(PlayGamesService::BestScore(), 960) << "the new total score is posted";
}

// A run killed during the payout leaves the file as it was before it or after it: the
// stars, the unlock and the coins reach the file in one write, never the stars alone.
TEST_F(LevelComplete, ThePayoutReachesTheFileInOneWrite) {
  // An entry's name is the slot array's name followed directly by the index: LevelsStar_01 with
  // index 15 gives "LevelsStar_0115", and the unlock is one index higher. The coins follow from
  // the reward rule, for mode 2 at index 4: 125 x 5 x 3 x 1 = 1875.
  struct Case {
    int mode, level;
    const char* stars;   // the entry of the level's star slot after the payout
    const char* unlock;  // the entry of the next level's lock after it
    const char* coins;
  } cases[] = {{1, 15, "LevelsStar_0115 : 3 : System.Int32", "LevelsMode_0116 : 1 : System.Int32",
                "Coins : 3000 : System.Int32"},
               {2, 4, "LevelsStar_024 : 3 : System.Int32", "LevelsMode_025 : 1 : System.Int32",
                "Coins : 1875 : System.Int32"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.mode);
    DataCentre::ResetToInitialValues();
    DataCentre::EnvID = c.mode;
    DataCentre::CurrentLevel = c.level;
    Build(true, false);
    // Puts a complete file in place before the observer is set, so this write is not counted.
    DataCentre::Save();
    std::vector<std::string> writes;
    // Reads the whole file back after each write, so every state that a killed run could leave
    // behind is kept for the checks.
    SaveStore::SetWriteObserver([&] {
      std::ifstream in(SaveStore::FilePath(), std::ios::binary);
      writes.emplace_back(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    });
    FinishInSeconds(30);
    // The observer holds a reference to writes, which ends with this pass of the loop, so it has
    // to be removed first.
    SaveStore::SetWriteObserver(nullptr);
    // substr(8) skips "Coins : " and stoi stops at the space after the digits, which leaves 3000
    // or 1875.
    ASSERT_EQ(DataCentre::Coins, std::stoi(std::string(c.coins).substr(8)));
    int paid = 0;
    for (const std::string& file : writes) {
      bool stars = file.find(c.stars) != std::string::npos;
      bool unlock = file.find(c.unlock) != std::string::npos;
      bool coins = file.find(c.coins) != std::string::npos;
      // All three entries are in the file or none is; a mix means that a save ran partway through
      // the payout.
      EXPECT_TRUE(stars == unlock && unlock == coins)
          << "a write between the steps: stars " << stars << ", unlock " << unlock << ", coins "
          << coins;
      // Adds 1 for each write that already holds the new coins, so a second save after the payout
      // would also fail the check below.
      paid += coins;
    }
    EXPECT_EQ(paid, 1) << "the payout is one write";
  }
}

TEST_F(LevelComplete, AWorseReplayLowersTheStoredStarsAndStillAddsItsStars) {
  Build();
  FinishInSeconds(30);
  BackToHud();
  // 150 s is past the 140 s limit and earns 1 star. It replaces the stored 3, while the total
  // grows to 3 + 1 = 4.
  FinishInSeconds(150);
  EXPECT_EQ(DataCentre::LevelsStar_01[0], 1);
  EXPECT_EQ(DataCentre::TotalStars, 4);
  EXPECT_EQ(DataCentre::Coins, 600 + 200);
  EXPECT_EQ(DataCentre::Score, 60 + 20);
}

TEST_F(LevelComplete, ModeTwoAddsStarsOnceMoreWhenTheyBeatTheStoredOnes) {
  DataCentre::EnvID = 2;
  DataCentre::CurrentLevel = 4;
  Build();
  FinishInSeconds(30);
  // The 3 stars count once for the finish and once more for beating the stored 0. The replay below
  // only equals the stored 3, so it adds 3 and not 6.
  EXPECT_EQ(DataCentre::TotalStars, 6) << "a first completion with 3 stars";
  EXPECT_EQ(DataCentre::LevelsStar_02[4], 3);
  EXPECT_EQ(DataCentre::LevelsMode_02[5], 1);
  EXPECT_FLOAT_EQ(DataCentre::ContainerPos2, DataCentre::LevelsContainerPos_02[4]);
  EXPECT_FLOAT_EQ(DataCentre::ContainerPos1, -1942.0f) << "mode 2 leaves the mode-1 grid alone";
  EXPECT_EQ(DataCentre::LevelsStar_01[4], 0);
  BackToHud();
  FinishInSeconds(30);
  EXPECT_EQ(DataCentre::TotalStars, 9) << "the same 3 stars again add 3";
}

// The last level of each mode has no next level; a bad index from a damaged save writes
// nothing out of range, an index beyond the reward table pays nothing, and the screen still
// opens. Mode 2 keeps 51 star slots, so its indices 30 to 50 still store and pay.
TEST_F(LevelComplete, LastLevelsAndBadIndicesWriteNothingOutOfRange) {
  // Payment depends on the reward table and not on the mode's own level count: mode 2 at index 77
  // is past its star slots but still pays 125 x 78 x 3 x 0.25 = 7312.5, cut to 7312. INT_MAX is
  // included because adding one to it overflows an int.
  struct Case {
    int mode, level, coins;
  } cases[] = {{1, 109, 9375}, {2, 29, 3375}, {1, 110, 0},     {1, -4, 0},
               {2, 30, 3487},  {2, 77, 7312}, {1, INT_MAX, 0}, {2, INT_MAX, 0}};
  for (const Case& c : cases) {
    DataCentre::ResetToInitialValues();
    DataCentre::EnvID = c.mode;
    DataCentre::CurrentLevel = c.level;
    // 5 is a marker: if it is still there after the finish, no grid position was written.
    DataCentre::ContainerPos1 = 5;
    DataCentre::ContainerPos2 = 5;
    auto mode1 = DataCentre::LevelsMode_01;
    auto mode2 = DataCentre::LevelsMode_02;
    Build(true, false);
    FinishInSeconds(30);
    EXPECT_EQ(DataCentre::LevelsMode_01, mode1) << c.mode << "/" << c.level;
    EXPECT_EQ(DataCentre::LevelsMode_02, mode2) << c.mode << "/" << c.level;
    EXPECT_FLOAT_EQ(DataCentre::ContainerPos1, 5.0f) << c.mode << "/" << c.level;
    EXPECT_FLOAT_EQ(DataCentre::ContainerPos2, 5.0f) << c.mode << "/" << c.level;
    EXPECT_EQ(DataCentre::Coins, c.coins) << c.mode << "/" << c.level;
    // Only a lower bound, because mode 2 can add the stars twice. Even a bad index adds the 3
    // stars earned.
    EXPECT_GE(DataCentre::TotalStars, 3);
  }
}

TEST_F(LevelComplete, AchievementsByLevelIndexInModeOneOnly) {
  // Reports are cumulative: reaching index 24 reports the first three again, and index 30 adds
  // none because the fourth starts at 59. Unused places in the array are null and are skipped.
  struct Case {
    int mode, level;
    const char* reported[5];
  } cases[] = {{1, 0, {}},
               {1, 1, {"1st"}},
               {1, 9, {"1st", "2nd"}},
               {1, 24, {"1st", "2nd", "3rd"}},
               {1, 30, {"1st", "2nd", "3rd"}},
               {1, 59, {"1st", "2nd", "3rd", "4th"}},
               {1, 99, {"1st", "2nd", "3rd", "4th", "5th"}},
               {2, 29, {}}};
  for (const Case& c : cases) {
    DataCentre::ResetToInitialValues();
    DataCentre::EnvID = c.mode;
    DataCentre::CurrentLevel = c.level;
    Build();
    // Cleared after Build, so that only lines logged by this finish are counted.
    tw.log().Clear();
    FinishInSeconds(30);
    tw.Frames(1);
    int expected = 0;
    for (const char* ordinal : c.reported) {
      if (!ordinal) continue;
      ++expected;
      EXPECT_TRUE(tw.log().Contains(std::string(ordinal) + " achievement Success"))
          << c.mode << "/" << c.level << " " << ordinal;
    }
    // The total catches a report that the row does not list, which the search by ordinal alone
    // would miss.
    EXPECT_EQ(Logged("achievement Success"), expected) << c.mode << "/" << c.level;
  }
}

TEST_F(LevelComplete, RateUsShowsAtLevelsOneSevenAndFourteenUntilItsButtonIsPressed) {
  // The values are indices, so the panel comes after level numbers 2, 8 and 15. A false rateus
  // flag keeps it hidden even at a matching index.
  struct Case {
    int level;
    bool rateus, shown;
  } cases[] = {{1, true, true},  {7, true, true},  {14, true, true},
               {2, true, false}, {0, true, false}, {7, false, false}};
  for (const Case& c : cases) {
    DataCentre::ResetToInitialValues();
    DataCentre::EnvID = 1;
    DataCentre::CurrentLevel = c.level;
    DataCentre::isRateus = c.rateus;
    Build(true, false);
    FinishInSeconds(30);
    EXPECT_EQ(complete->Rateus_Panel->activeSelf(), c.shown) << c.level << " " << c.rateus;
  }
  // Resetting turns the offer on again after the last row switched it off.
  DataCentre::ResetToInitialValues();
  DataCentre::EnvID = 1;
  DataCentre::CurrentLevel = 1;
  Build(true, false);
  FinishInSeconds(30);
  ASSERT_TRUE(complete->Rateus_Panel->activeSelf());
  complete->Rateus_Btn();
  EXPECT_FALSE(complete->Rateus_Panel->activeSelf());
  EXPECT_FALSE(DataCentre::isRateus);
  ASSERT_EQ(Device::OpenedURLs().size(), 1u);
  EXPECT_EQ(Device::OpenedURLs()[0], "market://details?id=test.game");
  BackToHud();
  DataCentre::Save();
  // The same index that offered the panel is finished again, so only the cleared flag can keep it
  // hidden.
  FinishInSeconds(30);
  EXPECT_FALSE(complete->Rateus_Panel->activeSelf()) << "never offered again";
}

TEST_F(LevelComplete, TutorialPromptShowsAtStepTwoAndNextMovesItOnAndGoesHome) {
  DataCentre::TutorialState = 2;
  Build(true, false);
  FinishInSeconds(30);
  EXPECT_TRUE(complete->Tutorial_LevelComplete->activeSelf());
  complete->NextButton();
  EXPECT_FALSE(complete->Tutorial_LevelComplete->activeSelf());
  EXPECT_EQ(DataCentre::TutorialState, 3);
  EXPECT_TRUE(DataCentre::backButtonDisable);
  EXPECT_EQ(AudioManager::PlayLog().back(), "Click");
  SaveStore::Reset();
  // Set to a value other than 3, so that the 3 read below must come from the file.
  DataCentre::TutorialState = 0;
  DataCentre::Load();
  EXPECT_EQ(DataCentre::TutorialState, 3) << "saved at once";
  tw.Advance(0.5f);
  EXPECT_EQ(SceneManager::GetActiveSceneName(), "MainMenu");
}

TEST_F(LevelComplete, StarsLightOneByOneInRealTimeAndTheScreenResetsWhenItCloses) {
  DataCentre::MUSIC = 0.3f;
  Build(true, false);
  ASSERT_FLOAT_EQ(DataCentre::LevelCompleteMusicValue, 0.3f);
  FinishInSeconds(70);  // 2 stars
  // The HUD noted 0.3 when it was built. Muting here shows that closing the screen restores that
  // noted volume.
  DataCentre::MUSIC = 0.0f;
  Time::timeScale = 0.0f;  // the reveal waits in real time
  auto lit = [&] {
    int n = 0;
    for (auto& star : complete->starSprites) n += star->gameObject().activeSelf();
    return n;
  };
  auto stars = [] {
    int n = 0;
    for (const std::string& s : AudioManager::PlayLog()) n += s == "Stars";
    return n;
  };
  Time::timeScale = 1.0f;
  tw.Advance(0.2f);  // the reveal starts in game time
  // Stopped once the reveal has begun, so the waits between stars can only pass in real time. The
  // first star lights between 1.05 s and 1.15 s from here, the second by 2.25 s.
  Time::timeScale = 0.0f;
  tw.Advance(1.05f);
  EXPECT_EQ(lit(), 0);
  tw.Advance(0.1f);
  EXPECT_EQ(lit(), 1);
  EXPECT_EQ(stars(), 1);
  tw.Advance(1.1f);
  EXPECT_EQ(lit(), 2);
  EXPECT_EQ(stars(), 2);
  // Long enough for a third star at the pace of the first two, had the run earned one.
  tw.Advance(3.0f);
  EXPECT_EQ(lit(), 2) << "a 2-star run shows two";
  EXPECT_EQ(stars(), 2);
  Time::timeScale = 1.0f;

  BackToHud();
  EXPECT_EQ(lit(), 0);
  EXPECT_EQ(complete->coinStars, 1);
  EXPECT_EQ(complete->CurrentStatus_Stars, 1);
  EXPECT_FLOAT_EQ(DataCentre::MUSIC, 0.3f) << "the music volume comes back";
}

TEST_F(LevelComplete, HomeAndRestartLeaveByTheirScenes) {
  const int first = 1, second = 2, menu = 3, roam = 4;
  // The two screens differ only in mode 3, where restarting from the completed screen leads to the
  // menu and from the failed screen back to free roam.
  struct Case {
    bool completeScreen;
    int mode, scene;
  } cases[] = {{true, 1, first},  {true, 2, second},  {true, 3, menu},
               {false, 1, first}, {false, 2, second}, {false, 3, roam}};
  for (const Case& c : cases) {
    DataCentre::EnvID = c.mode;
    Build(true, false);
    if (c.completeScreen)
      complete->Restart();
    else
      failed->Restart();
    tw.Advance(2.0f);
    EXPECT_EQ(SceneManager::GetActiveSceneIndex(), c.scene) << c.completeScreen << " " << c.mode;
  }
  for (bool completeScreen : {true, false}) {
    Build(true, false);
    Time::timeScale = 0.2f;
    if (completeScreen)
      complete->Home();
    else
      failed->Home();
    // Checked before any time passes: Home itself restores the clock, without waiting for the
    // scene change.
    EXPECT_FLOAT_EQ(Time::timeScale, 1.0f);
    tw.Advance(1.0f);
    EXPECT_EQ(SceneManager::GetActiveSceneName(), "MainMenu");
  }
}

// Totals near the largest value an int holds stay there instead of wrapping round to a
// negative balance.
TEST_F(LevelComplete, TotalsAtTheirLargestStayThereAfterThePayout) {
  // Index 15 pays 3000 coins, 960 score and 3 stars, so each total would pass INT_MAX and must
  // stop there.
  DataCentre::Coins = INT_MAX - 10;
  DataCentre::Score = INT_MAX;
  DataCentre::TotalStars = INT_MAX - 1;
  DataCentre::CurrentLevel = 15;
  Build();
  FinishInSeconds(30);
  EXPECT_EQ(DataCentre::Coins, INT_MAX);
  EXPECT_EQ(DataCentre::Score, INT_MAX);
  EXPECT_EQ(DataCentre::TotalStars, INT_MAX);
  EXPECT_EQ(complete->TotalCoinsText->text, "2147483647");
}

TEST_F(LevelComplete, FailedScreenShowsTheTotalsAndPaysNothing) {
  DataCentre::Coins = 1234;
  DataCentre::Score = 56;
  DataCentre::TotalStars = 7;
  Build(false, false);
  EXPECT_EQ(FindObjectOfType<LevelCompleteController>(true), nullptr) << "free roam has none";
  // Called directly, which skips the delay that follows OnLevelFailed.
  hud->ActiveFail();
  tw.Frames(2);
  ASSERT_TRUE(failed->gameObject().activeInHierarchy());
  EXPECT_EQ(failed->TotalCoinsText->text, "1234");
  EXPECT_EQ(failed->TotalScoreText->text, "56");
  EXPECT_EQ(failed->TotalStarsText->text, "7");
  tw.Advance(1.0f);
  EXPECT_EQ(DataCentre::Coins, 1234) << "nothing is paid on a failure";
  EXPECT_EQ(DataCentre::Score, 56);
  EXPECT_FLOAT_EQ(Time::timeScale, 1.0f);
}

}  // namespace

// The screen's words for each star agree with the rating itself: a time just under the limit
// a caption names earns that star, the limit itself does not.
TEST(LevelCompleteRules, EachStarsCaptionNamesTheLimitTheRatingUses) {
  EXPECT_EQ(LevelCompleteController::StarNeed(1), "FINISH");
  // One star has no time limit, so even a million seconds earns it and its caption carries no
  // number to parse.
  EXPECT_EQ(LevelCompleteController::StarsFor(1e6), 1);
  for (int stars : {2, 3}) {
    const std::string need = LevelCompleteController::StarNeed(stars);
    // rfind with position 0 matches only at the start of the string, so this is a "starts with"
    // test.
    ASSERT_EQ(need.rfind("UNDER ", 0), 0u) << need;
    ASSERT_EQ(need.substr(need.size() - 2), " S") << need;
    // Skips the six characters of "UNDER ", and stod stops before " S". For three stars the number
    // has to be 60, as 59.99 s rates 3 and 60 s rates 2.
    const double limit = std::stod(need.substr(6));
    EXPECT_GE(LevelCompleteController::StarsFor(limit - 0.01), stars) << need;
    EXPECT_LT(LevelCompleteController::StarsFor(limit), stars) << need;
  }
  for (int other : {0, 4, -1}) EXPECT_EQ(LevelCompleteController::StarNeed(other), "") << other;
}
