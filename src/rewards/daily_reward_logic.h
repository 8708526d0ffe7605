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
inline constexpr double kDaySeconds = 86400.0;

/// The countdown's start: reads the local time now into `currentDate` and the time since the
/// stored claim into `difference`, logs "Total Sec" with the elapsed seconds and returns
/// `daySeconds1` less the elapsed time. A stored time that cannot be read (a damaged save)
/// is logged and opens the claim: the result is 0.
double TimeLeft(double daySeconds1, claim_time::LocalDateTime& currentDate,
                claim_time::Ticks& difference);

/// One frame of the countdown: the time left after `frameSeconds`, cut to 0 below 1 s.
/// Counted in double: near a day a float steps by 1/64 s, so a 1/60 s frame would take off
/// only 0.015625 s and the countdown would run 6 % slow.
double Tick(double daySeconds1, double frameSeconds);

/// The countdown's texts: hours within a day (0-23), minutes, seconds of `seconds`.
struct Parts {
  int hours = 0, min = 0, sec = 0;
};
Parts Split(double seconds);

/// True when a countdown at `seconds` lets the player claim.
inline bool IsOpen(double seconds) { return seconds < 1.0; }

/// The claim's record steps: stores the local time now in `LastDateAd1`, pays one of the
/// `DailyRewardArray` amounts at random, clears `FirstTimeReward`, saves, logs "Daily Reward
/// Cash" with the amount, and returns the amount.
int Claim();

/// A display step that skips a text the scene did not set.
inline void SetText(const engine::Ref<engine::Text>& text, std::string value) {
  if (text) text->text = std::move(value);
}

}  // namespace daily_reward
