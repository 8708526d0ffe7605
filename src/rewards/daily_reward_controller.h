#pragma once
// The daily reward screen: a random amount of coins once a day, a countdown to the next
// claim, and the player's coin and score totals.

#include "menu/i_menu_controller.h"
#include "platform/scene.h"
#include "platform/ui.h"
#include "rewards/daily_reward_countdown.h"

class DailyRewardController : public IMenuController, public DailyRewardCountdown {
 public:
  DailyRewardController();

  /// The claim button in its usable and its unusable look.
  engine::Ref<engine::GameObject> EnabledGetReward;
  engine::Ref<engine::GameObject> DisabledGetReward;
  engine::Ref<engine::Text> TotalCoinsText;
  engine::Ref<engine::Text> TotalScoreText;

  void Start() override;
  /// Replaces the screen base's step, so the back key does nothing here.
  void Update() override;

  void GetDailyReward();
  void RewardPopUpClose() { HidePopup(); }
};
