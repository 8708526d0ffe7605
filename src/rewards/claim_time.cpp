#include "rewards/claim_time.h"

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <ctime>
#include <limits>

namespace claim_time {
namespace {

using std::chrono::system_clock;

constexpr std::uint64_t kLocalMarker = std::uint64_t{1} << 63;
constexpr std::uint64_t kBit62 = std::uint64_t{1} << 62;
constexpr std::uint64_t kTicksMask = kBit62 - 1;

// Ticks since 1970 of an instant, rounded down so that times before 1970 stay exact.
Ticks UnixTicks(system_clock::time_point instant) {
  return std::chrono::floor<Ticks>(instant.time_since_epoch());
}

// The device clock's instant for ticks since 1970, or empty when its count would overflow.
std::optional<system_clock::time_point> InstantOfUnixTicks(Ticks ticks) {
  using Rep = system_clock::duration::rep;
  using ClockUnit = system_clock::duration::period;
  if constexpr (ClockUnit::num == 1 && ClockUnit::den < Ticks::period::den) {
    // A clock coarser than a tick (the browser build's counts microseconds): rounded down
    // like UnixTicks, and never out of range.
    return system_clock::time_point(std::chrono::floor<system_clock::duration>(ticks));
  } else {
    // At least 1: this branch is compiled for the coarser clock too, though never taken.
    constexpr std::int64_t kClockPerTick =
        std::max<std::int64_t>(1, ClockUnit::den / Ticks::period::den);
    const std::int64_t limit = std::numeric_limits<Rep>::max() / kClockPerTick;
    if (ticks.count() > limit || ticks.count() < -limit) return std::nullopt;
    return system_clock::time_point(system_clock::duration(ticks.count() * kClockPerTick));
  }
}

}  // namespace

std::optional<LocalDateTime> ToLocal(system_clock::time_point instant) {
  const Ticks utc = UnixTicks(instant);
  const auto seconds = std::chrono::floor<std::chrono::seconds>(utc);
  const std::time_t t = static_cast<std::time_t>(seconds.count());
  std::tm local{};
  if (!localtime_r(&t, &local)) return std::nullopt;
  // tm_gmtoff is the zone's offset at that very instant, daylight saving included.
  return LocalDateTime{utc + std::chrono::seconds(local.tm_gmtoff) + Ticks(kUnixEpochTicks)};
}

std::optional<system_clock::time_point> FromLocal(LocalDateTime local) {
  const Ticks wall = local.sinceYearOne - Ticks(kUnixEpochTicks);
  const auto seconds = std::chrono::floor<std::chrono::seconds>(wall);
  const Ticks fraction = wall - seconds;
  const std::time_t wallSeconds = static_cast<std::time_t>(seconds.count());
  std::tm fields{};
  if (!gmtime_r(&wallSeconds, &fields)) return std::nullopt;
  fields.tm_isdst = -1;
  // -1 is also a real instant (one second before 1970): only errno tells a failure apart.
  errno = 0;
  const std::time_t t = std::mktime(&fields);
  if (t == static_cast<std::time_t>(-1) && errno != 0) return std::nullopt;
  return InstantOfUnixTicks(std::chrono::duration_cast<Ticks>(std::chrono::seconds(t)) + fraction);
}

std::string ToStored(system_clock::time_point instant) {
  const std::int64_t ticks = UnixTicks(instant).count() + kUnixEpochTicks;
  const std::uint64_t bits = (static_cast<std::uint64_t>(ticks) & kTicksMask) | kLocalMarker;
  return std::to_string(static_cast<std::int64_t>(bits));
}

std::optional<system_clock::time_point> InstantOfStored(std::string_view text) {
  std::int64_t value = 0;
  const char* end = text.data() + text.size();
  auto [stop, error] = std::from_chars(text.data(), end, value);
  if (text.empty() || error != std::errc() || stop != end) return std::nullopt;
  const auto bits = static_cast<std::uint64_t>(value);
  if ((bits & kLocalMarker) == 0 || (bits & kBit62) != 0) return std::nullopt;
  const auto ticks = static_cast<std::int64_t>(bits & kTicksMask);
  if (ticks > kMaxTicks) return std::nullopt;
  return InstantOfUnixTicks(Ticks(ticks - kUnixEpochTicks));
}

std::optional<LocalDateTime> ReadStored(std::string_view text) {
  std::optional<system_clock::time_point> instant = InstantOfStored(text);
  if (!instant) return std::nullopt;
  return ToLocal(*instant);
}

}  // namespace claim_time
