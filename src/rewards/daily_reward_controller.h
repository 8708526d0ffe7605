#pragma once
// The daily reward screen: a random amount of coins once a day, a countdown to the next
// claim, and the player's coin and score totals.

#include "platform/scene.h"
#include "platform/ui.h"
#include "rewards/claim_time.h"
#include "shell/i_menu_controller.h"

class DailyRewardController : public IMenuController {
 public:
  DailyRewardController();

  engine::Ref<engine::Text> RewardHoursText;
  engine::Ref<engine::Text> RewardMintsText;
  engine::Ref<engine::Text> RewardSecondText;
  /// Shown while the reward can be claimed.
  engine::Ref<engine::GameObject> RewardEnabled;
  /// Shown while the countdown runs.
  engine::Ref<engine::GameObject> RewardDisabled;
  /// The claim button in its usable and its unusable look.
  engine::Ref<engine::GameObject> EnabledGetReward;
  engine::Ref<engine::GameObject> DisabledGetReward;
  engine::Ref<engine::GameObject> RewardPopup;
  engine::Ref<engine::Text> RewardText;
  engine::Ref<engine::Text> TotalCoinsText;
  engine::Ref<engine::Text> TotalScoreText;
  /// Seconds left until the next claim.
  double daySeconds1 = 86400.0;
  int hours = 0;
  int min = 0;
  int sec = 0;

  void Start() override;
  /// Replaces the screen base's step, so the back key does nothing here.
  void Update() override;

  void GetDailyReward();
  void RewardPopUpClose();

 private:
  void OnGameStartTime1();
  void Timer1();

  claim_time::LocalDateTime currentDate;
  claim_time::Ticks difference{0};
};
