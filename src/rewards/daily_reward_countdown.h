#pragma once
// What the daily reward screen and the plain daily reward component both show and count:
// the countdown texts, the open and counting panels, the pop-up, and the seconds left. Each
// component adds its own claim-button objects around these steps.

#include "platform/scene.h"
#include "platform/ui.h"
#include "rewards/claim_time.h"

class DailyRewardCountdown {
 public:
  engine::Ref<engine::Text> RewardHoursText;
  engine::Ref<engine::Text> RewardMintsText;
  engine::Ref<engine::Text> RewardSecondText;
  /// Shown while the reward can be claimed.
  engine::Ref<engine::GameObject> RewardEnabled;
  /// Shown while the countdown runs.
  engine::Ref<engine::GameObject> RewardDisabled;
  engine::Ref<engine::GameObject> RewardPopup;
  engine::Ref<engine::Text> RewardText;
  /// Seconds left until the next claim.
  double daySeconds1 = 86400.0;
  int hours = 0;
  int min = 0;
  int sec = 0;

 protected:
  /// Hides the pop-up (each component's RewardPopUpClose).
  void HidePopup();
  /// The countdown from the stored claim time.
  void OnGameStartTime1();
  /// Before the first claim: "00" texts and the open panel.
  void ShowFirstClaimOpen();
  /// One frame of the countdown: the texts and the two panels; true when the claim is open.
  bool Timer1();
  /// The claim itself, then the pop-up with `prefix` and the amount and a new countdown.
  void ClaimAndAnnounce(const char* prefix);
  /// The key L pressed this frame, and the developer setting that gives the key its claim
  /// (`developer.daily_reward_key`, off unless a settings file turns it on).
  static bool DeveloperClaimKeyPressed();

 private:
  claim_time::LocalDateTime currentDate;
  claim_time::Ticks difference{0};
};
