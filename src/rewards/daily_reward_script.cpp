/*
 * Drives the shared countdown for a plain component: Start loads the record and sets the seconds
 * left, and Update steps them and shows or hides the button.
 */
#include "rewards/daily_reward_script.h"

#include "progress/data_centre.h"
#include "rewards/daily_reward_logic.h"

using engine::SetActive;

DailyRewardScript::DailyRewardScript() {
  Expose("GetDailyReward", &DailyRewardScript::GetDailyReward);
  Expose("RewardPopUpClose", &DailyRewardScript::RewardPopUpClose);
}

void DailyRewardScript::Start() {
  DataCentre::Load();
  if (DataCentre::FirstTimeReward) return;
  OnGameStartTime1();
}

void DailyRewardScript::Update() {
  if (DataCentre::FirstTimeReward) {
    ShowFirstClaimOpen();
    SetActive(GetRewardText, true);
  } else {
    // Timer1 also advances the countdown, so a second call per frame would make it run twice as
    // fast.
    SetActive(GetRewardText, Timer1());
  }
  // A claim by the key L shows the amount without the "$".
  if (DeveloperClaimKeyPressed()) ClaimAndAnnounce("");
}

void DailyRewardScript::GetDailyReward() { ClaimAndAnnounce("$"); }
