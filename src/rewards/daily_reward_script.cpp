#include "rewards/daily_reward_script.h"

#include <string>

#include "platform/clock.h"
#include "platform/input.h"
#include "progress/data_centre.h"
#include "rewards/daily_reward_logic.h"

using daily_reward::SetText;
using daily_reward::Show;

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
    SetText(RewardHoursText, "00");
    SetText(RewardMintsText, "00");
    SetText(RewardSecondText, "00");
    Show(GetRewardText, true);
    Show(RewardEnabled, true);
  } else {
    Timer1();
  }
  if (engine::Input::GetKeyDown(engine::KeyCode::L)) Claim(true);
}

void DailyRewardScript::GetDailyReward() { Claim(false); }

void DailyRewardScript::RewardPopUpClose() { Show(RewardPopup, false); }

void DailyRewardScript::Claim(bool byKey) {
  const int amount = daily_reward::Claim();
  SetText(RewardText, (byKey ? "" : "$") + std::to_string(amount));
  Show(RewardPopup, true);
  daySeconds1 = daily_reward::kDaySeconds;
  OnGameStartTime1();
}

void DailyRewardScript::OnGameStartTime1() {
  daySeconds1 = daily_reward::TimeLeft(daySeconds1, currentDate, difference);
}

void DailyRewardScript::Timer1() {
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
  Show(GetRewardText, open);
}
