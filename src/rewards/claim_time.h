#pragma once
// The daily reward's stored claim time and the local date-times it is compared in.
//
// The stored form is the signed decimal text of one 64-bit value: bits 0-61 hold the
// instant in UTC as ticks of 100 ns since 0001-01-01 00:00:00, bit 62 is 0, and bit 63 is
// set to mark a local time (which makes the value negative). Reading turns the UTC ticks
// back into a date-time of the device's current time zone (the TZ environment variable on
// desktop), so a claim keeps its real moment when the player changes zone.

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace claim_time {

/// 100-nanosecond ticks: the unit of the stored form and of the countdown's time spans.
using Ticks = std::chrono::duration<std::int64_t, std::ratio<1, 10'000'000>>;

/// A wall-clock date and time of the local zone, counted in ticks since 0001-01-01 00:00:00.
/// Subtracting two gives the wall-clock time between them.
struct LocalDateTime {
  Ticks sinceYearOne{0};
  friend Ticks operator-(const LocalDateTime& a, const LocalDateTime& b) {
    return a.sinceYearOne - b.sinceYearOne;
  }
  bool operator==(const LocalDateTime&) const = default;
};

/// Ticks from 0001-01-01 to 1970-01-01.
inline constexpr std::int64_t kUnixEpochTicks = 621'355'968'000'000'000;
/// The last tick of 9999-12-31, the largest date-time the stored form may carry.
inline constexpr std::int64_t kMaxTicks = 3'155'378'975'999'999'999;

/// The instant as the local zone's wall clock shows it; empty when the C library cannot
/// convert it.
std::optional<LocalDateTime> ToLocal(std::chrono::system_clock::time_point instant);
/// The instant a local wall-clock time names. A time that a daylight-saving change skips or
/// repeats is resolved as the C library's mktime resolves it. Empty when out of range.
std::optional<std::chrono::system_clock::time_point> FromLocal(LocalDateTime local);

/// The stored form of the instant.
std::string ToStored(std::chrono::system_clock::time_point instant);
/// The instant in a stored text; empty unless the text is exactly a decimal number of the
/// stored form (local marker set, bit 62 clear, ticks up to 9999-12-31) whose instant the
/// device clock can hold.
std::optional<std::chrono::system_clock::time_point> InstantOfStored(std::string_view text);
/// The stored claim time as a date-time of the current local zone; empty for a text that
/// InstantOfStored refuses.
std::optional<LocalDateTime> ReadStored(std::string_view text);

}  // namespace claim_time
