#include "rewards/daily_reward_controller.h"

#include <string>

#include "platform/clock.h"
#include "platform/input.h"
#include "progress/data_centre.h"
#include "rewards/daily_reward_logic.h"

using daily_reward::SetText;
using daily_reward::Show;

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
    SetText(RewardHoursText, "00");
    SetText(RewardMintsText, "00");
    SetText(RewardSecondText, "00");
    Show(EnabledGetReward, true);
    Show(DisabledGetReward, false);
    Show(RewardEnabled, true);
  } else {
    Timer1();
  }
  if (engine::Input::GetKeyDown(engine::KeyCode::L)) GetDailyReward();
}

void DailyRewardController::GetDailyReward() {
  const int amount = daily_reward::Claim();
  SetText(RewardText, "$" + std::to_string(amount));
  Show(RewardPopup, true);
  daySeconds1 = daily_reward::kDaySeconds;
  OnGameStartTime1();
}

void DailyRewardController::RewardPopUpClose() { Show(RewardPopup, false); }

void DailyRewardController::OnGameStartTime1() {
  daySeconds1 = daily_reward::TimeLeft(daySeconds1, currentDate, difference);
}

void DailyRewardController::Timer1() {
  daySeconds1 = daily_reward::Tick(daySeconds1, engine::Time::TicksToSeconds(engine::Time::deltaTicks));
  const daily_reward::Parts parts = daily_reward::Split(daySeconds1);
  hours = parts.hours;
  min = parts.min;
  sec = parts.sec;
  SetText(RewardHoursText, std::to_string(hours));
  SetText(RewardMintsText, std::to_string(min));
  SetText(RewardSecondText, std::to_string(sec));
  const bool open = daily_reward::IsOpen(daySeconds1);
  Show(RewardEnabled, open);
  Show(RewardDisabled, !open);
  Show(DisabledGetReward, !open);
  Show(EnabledGetReward, open);
}
