#include "rewards/daily_reward_controller.h"

#include <string>

#include "progress/data_centre.h"
#include "rewards/daily_reward_logic.h"

using daily_reward::SetText;
using engine::SetActive;

DailyRewardController::DailyRewardController() {
  Expose("GetDailyReward", &DailyRewardController::GetDailyReward);
  Expose("RewardPopUpClose", &DailyRewardController::RewardPopUpClose);
}

void DailyRewardController::Start() {
  DataCentre::Load();
  if (DataCentre::FirstTimeReward) return;
  OnGameStartTime1();
}

void DailyRewardController::Update() {
  SetText(TotalCoinsText, std::to_string(DataCentre::Coins));
  SetText(TotalScoreText, std::to_string(DataCentre::Score));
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
