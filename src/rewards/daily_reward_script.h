#pragma once
// The daily reward as a plain component: the same claim and countdown as the daily reward
// screen, with one object for the claim button and no totals.

#include "platform/scene.h"
#include "platform/ui.h"
#include "rewards/claim_time.h"

class DailyRewardScript : public engine::Component {
 public:
  DailyRewardScript();

  engine::Ref<engine::Text> RewardHoursText;
  engine::Ref<engine::Text> RewardMintsText;
  engine::Ref<engine::Text> RewardSecondText;
  /// Shown while the reward can be claimed.
  engine::Ref<engine::GameObject> RewardEnabled;
  /// Shown while the countdown runs.
  engine::Ref<engine::GameObject> RewardDisabled;
  /// The claim button: shown while the reward is open, hidden while the countdown runs.
  engine::Ref<engine::GameObject> GetRewardText;
  engine::Ref<engine::GameObject> RewardPopup;
  engine::Ref<engine::Text> RewardText;
  /// Seconds left until the next claim.
  double daySeconds1 = 86400.0;
  int hours = 0;
  int min = 0;
  int sec = 0;

  void Start() override;
  void Update() override;

  void GetDailyReward();
  void RewardPopUpClose();

 private:
  // A claim by the key L shows the amount without the "$".
  void Claim(bool byKey);
  void OnGameStartTime1();
  void Timer1();

  claim_time::LocalDateTime currentDate;
  claim_time::Ticks difference{0};
};
