/*
 * Keeps the seconds left until the next claim for the components built on it. OnGameStartTime1
 * sets them from the stored claim time, Timer1 takes off each frame's time and shows the rest, and
 * ClaimAndAnnounce starts a new day.
 */
#include "rewards/daily_reward_countdown.h"

#include <string>

#include "platform/clock.h"
#include "platform/config.h"
#include "platform/input.h"
#include "platform/log.h"
#include "rewards/daily_reward_logic.h"

using daily_reward::SetText;
using engine::SetActive;

void DailyRewardCountdown::HidePopup() { SetActive(RewardPopup, false); }

void DailyRewardCountdown::OnGameStartTime1() {
  // The field is both input and result, so it must hold a full period on entry: 86400 with 3600 s
  // elapsed gives 82800. A second call without a reset would take the elapsed time off twice.
  daySeconds1 = daily_reward::TimeLeft(daySeconds1, currentDate, difference);
}

void DailyRewardCountdown::ShowFirstClaimOpen() {
  SetText(RewardHoursText, "00");
  SetText(RewardMintsText, "00");
  SetText(RewardSecondText, "00");
  SetActive(RewardEnabled, true);
}

bool DailyRewardCountdown::Timer1() {
  daySeconds1 =
      daily_reward::Tick(daySeconds1, engine::Time::TicksToSeconds(engine::Time::deltaTicks));
  // For example, 3725.4 s splits into 1, 2 and 5, shown without leading zeros.
  const daily_reward::Parts parts = daily_reward::Split(daySeconds1);
  hours = parts.hours;
  min = parts.min;
  sec = parts.sec;
  SetText(RewardHoursText, std::to_string(hours));
  SetText(RewardMintsText, std::to_string(min));
  SetText(RewardSecondText, std::to_string(sec));
  const bool open = daily_reward::IsOpen(daySeconds1);
  SetActive(RewardEnabled, open);
  SetActive(RewardDisabled, !open);
  return open;
}

void DailyRewardCountdown::ClaimAndAnnounce(const char* prefix) {
  const int amount = daily_reward::Claim();
  SetText(RewardText, prefix + std::to_string(amount));
  SetActive(RewardPopup, true);
  // Restored before the call below, which subtracts from it; Claim has already stored the new time
  // that call reads.
  daySeconds1 = daily_reward::kDaySeconds;
  OnGameStartTime1();
}

bool DailyRewardCountdown::DeveloperClaimKeyPressed() {
  if (!engine::Input::GetKeyDown(engine::KeyCode::L)) return false;
  // Every desktop player has the key: it claims only on a developer's machine.
  if (engine::Config::Bool("developer.daily_reward_key", false)) return true;
  engine::Log::Info("daily reward: the L key claims only with developer.daily_reward_key set");
  return false;
}
