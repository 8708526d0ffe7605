#pragma once
// What the two daily reward components share: the countdown from the stored claim time, its
// frame step and split, and the claim itself. Each component keeps its own fields and
// display objects and calls these with them.

#include <string>

#include "platform/scene.h"
#include "platform/ui.h"
#include "rewards/claim_time.h"

namespace daily_reward {

/// The period between two claims, in seconds.
inline constexpr float kDaySeconds = 86400.0f;

/// The countdown's start: reads the local time now into `currentDate` and the time since the
/// stored claim into `difference`, logs "Total Sec" with the elapsed seconds and returns
/// `daySeconds1` less the elapsed time. A stored time that cannot be read (a damaged save)
/// is logged and opens the claim: the result is 0.
float TimeLeft(float daySeconds1, claim_time::LocalDateTime& currentDate,
               claim_time::Ticks& difference);

/// One frame of the countdown: the time left after `frameSeconds`, cut to 0 below 1 s.
float Tick(float daySeconds1, float frameSeconds);

/// The countdown's texts: hours within a day (0-23), minutes, seconds of `seconds`.
struct Parts {
  int hours = 0, min = 0, sec = 0;
};
Parts Split(float seconds);

/// True when a countdown at `seconds` lets the player claim.
inline bool IsOpen(float seconds) { return seconds < 1.0f; }

/// The claim's record steps: stores the local time now in `LastDateAd1`, pays one of the
/// `DailyRewardArray` amounts at random, clears `FirstTimeReward`, saves, logs "Daily Reward
/// Cash" with the amount, and returns the amount.
int Claim();

/// Display steps that skip an object the scene did not set.
inline void SetText(const engine::Ref<engine::Text>& text, std::string value) {
  if (text) text->text = std::move(value);
}
inline void Show(const engine::Ref<engine::GameObject>& object, bool shown) {
  if (object) object->SetActive(shown);
}

}  // namespace daily_reward
