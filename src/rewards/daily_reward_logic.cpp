#include "rewards/daily_reward_logic.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>

#include "platform/device.h"
#include "platform/log.h"
#include "platform/random.h"
#include "progress/data_centre.h"

namespace daily_reward {
namespace {

// Enough to quote a damaged stored time in the log without copying a whole damaged line.
constexpr std::size_t kQuotedChars = 40;

}  // namespace

double TimeLeft(double daySeconds1, claim_time::LocalDateTime& currentDate,
                claim_time::Ticks& difference) {
  std::optional<claim_time::LocalDateTime> now = claim_time::ToLocal(engine::Device::Now());
  std::optional<claim_time::LocalDateTime> last = claim_time::ReadStored(DataCentre::LastDateAd1);
  if (!now || !last) {
    const std::string& stored = DataCentre::LastDateAd1;
    engine::Log::Warning("Daily reward: the stored claim time \"", stored.substr(0, kQuotedChars),
                         stored.size() > kQuotedChars ? "..." : "",
                         now ? "\" is not a valid time" : "\" cannot be compared with the clock",
                         "; the reward is open");
    return 0.0;
  }
  currentDate = *now;
  difference = *now - *last;
  const double elapsed = std::chrono::duration<double>(difference).count();
  engine::Log::Info("Total Sec ", elapsed);
  return daySeconds1 - elapsed;
}

double Tick(double daySeconds1, double frameSeconds) {
  double r = daySeconds1 - frameSeconds;
  if (r < 1.0) r = 0.0;
  return r;
}

Parts Split(double seconds) {
  // The clock may have been set centuries back: keep the whole seconds within 64 bits.
  constexpr double kLongest = 1e15;
  const double clamped = std::clamp(seconds, 0.0, kLongest);
  const auto whole = static_cast<std::int64_t>(std::isnan(seconds) ? 0.0 : clamped);
  return Parts{static_cast<int>(whole / 3600 % 24), static_cast<int>(whole / 60 % 60),
               static_cast<int>(whole % 60)};
}

int Claim() {
  DataCentre::LastDateAd1 = claim_time::ToStored(engine::Device::Now());
  DataCentre::Save();

  const int count = static_cast<int>(DataCentre::DailyRewardArray.size());
  const int amount = DataCentre::DailyRewardArray[static_cast<std::size_t>(
      std::clamp(engine::Random::Range(0, count), 0, count - 1))];
  // Amounts come from the save file: a damaged one must not overflow the balance.
  DataCentre::AddTo(DataCentre::Coins, amount);
  DataCentre::FirstTimeReward = false;
  DataCentre::Save();

  engine::Log::Info("Daily Reward Cash ", amount);
  return amount;
}

}  // namespace daily_reward
