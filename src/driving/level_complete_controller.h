#pragma once
// The level-complete screen: rates the run with one to three stars from the HUD's star
// timer, stores the stars, unlocks the next level, pays coins and score, reports the score
// and achievements, then reveals the stars one by one in real time.

#include <optional>
#include <string>
#include <vector>

#include "menu/i_menu_controller.h"
#include "platform/scene.h"
#include "platform/ui.h"

class GameMaster;

class LevelCompleteController : public IMenuController {
 public:
  LevelCompleteController();

  engine::Ref<engine::Text> levelCoinsText;
  engine::Ref<engine::Text> LevelTimeText;
  engine::Ref<engine::Text> levelScoretext;
  int levelCash = 0, levelscore = 0, levelBonus = 0, totalCash = 0;  ///< not used
  /// The star images, revealed one by one; at least three.
  std::vector<engine::Ref<engine::Image>> starSprites;
  /// The run's reward.
  int coins = 0;
  int score = 0;
  /// The run's star rating.
  int coinStars = 1;
  /// The next star image to reveal, from 1.
  int CurrentStatus_Stars = 1;
  engine::Ref<engine::Text> TotalCoinsText;
  engine::Ref<engine::Text> TotalScoreText;
  engine::Ref<engine::Text> TotalStarsText;
  engine::Ref<engine::GameObject> NextButton01, NextButton02, LastLEvelText;  ///< not used
  /// The screen the next button switches to.
  engine::Ref<IMenuController> levelSelection;
  engine::Ref<IMenuController> menuSelection;  ///< not used
  engine::Ref<engine::GameObject> Tutorial_LevelComplete;
  engine::Ref<engine::GameObject> Rateus_Panel;
  engine::Ref<GameMaster> gamemaster;
  engine::RoutineHandle Stop_StartCoroutin;

  void OnEnable() override;
  void OnDisable() override;
  /// Refreshes the totals; replaces the screen base's step, so the back key does nothing.
  void Update() override;

  void Home();
  void Restart();
  void NextButton();
  void Rateus_Btn();
  /// Plays the run just finished again from its recorded inputs; the screen comes back at its
  /// end, as it was and without paying again.
  void WatchReplay();

  void StarSetter_Envirement01();
  void StarSetter_Envirement02();
  void StarSetter();
  void Coins_Counted();
  /// ContainerPos1 for the grid page of level number n (L + 1); other n leave it alone.
  void SetContainerValue(int n);
  void StartCourtine_Now();
  engine::Routine StarSprite_Enabler();

  /// 3 stars under 60 s of the star timer, 2 under 140 s, 1 from then on.
  static int StarsFor(double seconds);
  /// What a rating of `stars` (1 to 3) asks of the run, as the screen tells it: "FINISH",
  /// "UNDER 140 S", "UNDER 60 S"; empty for another count.
  static std::string StarNeed(int stars);
  struct Reward {
    int coins = 0;
    int score = 0;
  };
  /// The reward table; empty for a level index beyond it.
  static std::optional<Reward> RewardFor(int levelIndex, int stars);
  /// The mode-1 grid position of level number n, or empty for a number off the grid.
  static std::optional<float> GridPageOf(int n);
  /// Levels that show the rate-us panel while it may still be offered.
  static bool OffersRateUs(int levelIndex);

  static constexpr int kThreeStarsBelow = 60;
  static constexpr int kTwoStarsBelow = 140;
  static constexpr float kStarRevealDelay = 0.2f;
  static constexpr float kStarInterval = 1.1f;
  /// The object of the level grid screen in the main menu's scene, where NEXT leads.
  static constexpr const char* kLevelGridScreen = "LevelSelectionController";

 private:
  /// Rates the run from the HUD's star timer into coinStars.
  void RateRun();
  void ReportAchievements();
  void ShowTexts();
  void HideStars();
  /// The screen as it was before a watch of its run, with no payout.
  void ShowAgain();
};
