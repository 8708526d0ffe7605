/*
 * Runs the daily reward screen: Start loads the record and sets the countdown from the stored
 * claim time, then Update refreshes the totals, steps the countdown and swaps the two button
 * looks.
 */
#include "rewards/daily_reward_controller.h"

#include <string>

#include "progress/data_centre.h"
#include "progress/totals_text.h"
#include "rewards/daily_reward_logic.h"

using engine::SetActive;

DailyRewardController::DailyRewardController() {
  Expose("GetDailyReward", &DailyRewardController::GetDailyReward);
  Expose("RewardPopUpClose", &DailyRewardController::RewardPopUpClose);
}

void DailyRewardController::Start() {
  DataCentre::Load();
  // No countdown starts before the first claim; Claim clears this flag, and ClaimAndAnnounce then
  // starts one.
  if (DataCentre::FirstTimeReward) return;
  OnGameStartTime1();
}

void DailyRewardController::Update() {
  totals::WriteAll(TotalCoinsText.Get(), TotalScoreText.Get(), nullptr);
  if (DataCentre::FirstTimeReward) {
    ShowFirstClaimOpen();
    SetActive(EnabledGetReward, true);
    SetActive(DisabledGetReward, false);
  } else {
    const bool open = Timer1();
    SetActive(DisabledGetReward, !open);
    SetActive(EnabledGetReward, open);
  }
  if (DeveloperClaimKeyPressed()) GetDailyReward();
}

// Coins, not money: the pop-up shows the amount beside its coin.
void DailyRewardController::GetDailyReward() { ClaimAndAnnounce(""); }
