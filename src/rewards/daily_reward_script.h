#pragma once
// The daily reward as a plain component: the same claim and countdown as the daily reward
// screen, with one object for the claim button and no totals.

#include "platform/scene.h"
#include "platform/ui.h"
#include "rewards/daily_reward_countdown.h"

class DailyRewardScript : public engine::Component, public DailyRewardCountdown {
 public:
  DailyRewardScript();

  /// The claim button: shown while the reward is open, hidden while the countdown runs.
  engine::Ref<engine::GameObject> GetRewardText;

  void Start() override;
  void Update() override;

  void GetDailyReward();
  void RewardPopUpClose() { HidePopup(); }
};
