// The stored claim time: its 64-bit form, its reading back into the local zone, and the
// texts it refuses.

#include "rewards/claim_time.h"

#include <gtest/gtest.h>

#include <chrono>

#include "rewards/scoped_time_zone.h"

using namespace std::chrono;
using claim_time::LocalDateTime;
using claim_time::Ticks;
using testing_support::ScopedTimeZone;

namespace {

system_clock::time_point Utc(int y, unsigned mo, unsigned d, int h, int mi, int s) {
  return sys_days{year{y} / month{mo} / day{d}} + hours{h} + minutes{mi} + seconds{s};
}

// A wall-clock reading, counted the way LocalDateTime counts.
LocalDateTime Wall(int y, unsigned mo, unsigned d, int h, int mi, int s) {
  return LocalDateTime{duration_cast<Ticks>(Utc(y, mo, d, h, mi, s).time_since_epoch()) +
                       Ticks(claim_time::kUnixEpochTicks)};
}

}  // namespace

TEST(ClaimTimeTest, StoresUtcTicksWithTheLocalMarkerWhateverTheZone) {
  const system_clock::time_point claim = Utc(2024, 3, 15, 10, 0, 0);
  for (const char* zone : {"UTC0", testing_support::kCentralEurope, testing_support::kIndia}) {
    ScopedTimeZone tz(zone);
    // 638460936000000000 ticks with bit 63 set.
    EXPECT_EQ(claim_time::ToStored(claim), "-8584911100854775808") << zone;
  }
  {
    ScopedTimeZone tz("UTC0");
    EXPECT_EQ(claim_time::ToStored(Utc(1970, 1, 1, 0, 0, 0)), "-8602016068854775808");
    // Before 1970 the ticks still count up from year 1: no rounding towards 1970.
    EXPECT_EQ(claim_time::ToStored(Utc(1970, 1, 1, 0, 0, 0) - nanoseconds(150)),
              "-8602016068854775810");
  }
}

TEST(ClaimTimeTest, ReadsBackAsTheWallClockOfTheCurrentZone) {
  const struct {
    const char* zone;
    LocalDateTime want;
  } cases[] = {
      {"UTC0", Wall(2024, 3, 15, 10, 0, 0)},
      {testing_support::kCentralEurope, Wall(2024, 3, 15, 11, 0, 0)},
      {testing_support::kUsEastern, Wall(2024, 3, 15, 6, 0, 0)},  // daylight time since 10 March
      {testing_support::kIndia, Wall(2024, 3, 15, 15, 30, 0)},
  };
  for (const auto& c : cases) {
    ScopedTimeZone tz(c.zone);
    std::optional<LocalDateTime> local = claim_time::ReadStored("-8584911100854775808");
    ASSERT_TRUE(local) << c.zone;
    EXPECT_EQ(local->sinceYearOne.count(), c.want.sinceYearOne.count()) << c.zone;
  }
}

TEST(ClaimTimeTest, RoundTripsKeepEveryTick) {
  ScopedTimeZone tz(testing_support::kCentralEurope);
  const system_clock::time_point instants[] = {
      Utc(2024, 3, 15, 10, 0, 0) + nanoseconds(1234500),
      Utc(1969, 12, 31, 23, 59, 59) + milliseconds(500),
      Utc(1700, 1, 1, 0, 0, 0),
      Utc(2261, 12, 31, 23, 59, 59),
      Utc(2024, 10, 27, 0, 30, 0),  // 02:30 local, the first of the two
      Utc(2024, 10, 27, 1, 30, 0),  // 02:30 local again, after the clocks went back
  };
  for (system_clock::time_point t : instants) {
    std::optional<system_clock::time_point> back =
        claim_time::InstantOfStored(claim_time::ToStored(t));
    ASSERT_TRUE(back);
    EXPECT_EQ(*back, t);
    std::optional<LocalDateTime> local = claim_time::ToLocal(t);
    ASSERT_TRUE(local);
    std::optional<LocalDateTime> read = claim_time::ReadStored(claim_time::ToStored(t));
    ASSERT_TRUE(read);
    EXPECT_EQ(*read, *local);
  }
  // Away from a change of the clocks, the local wall clock names exactly one instant.
  for (system_clock::time_point t : {instants[0], instants[1], instants[3]}) {
    std::optional<system_clock::time_point> back = claim_time::FromLocal(*claim_time::ToLocal(t));
    ASSERT_TRUE(back);
    EXPECT_EQ(*back, t);
  }
  // Both readings of 02:30 on the night the clocks go back show the same wall clock.
  EXPECT_EQ(*claim_time::ToLocal(instants[4]), *claim_time::ToLocal(instants[5]));
}

TEST(ClaimTimeTest, RefusesTextsThatAreNotTheStoredForm) {
  ScopedTimeZone tz(testing_support::kCentralEurope);
  const char* refused[] = {
      "",
      "abc",
      "-",
      "1.5",
      "-8584911100854775808x",
      " -8584911100854775808",
      "-8584911100854775808 ",
      "+638460936000000000",
      "638460936000000000",    // right ticks, no local marker
      "-3973225082427387904",  // bit 62 set
      "-9223372036854775809",  // below the 64-bit range
      "9223372036854775808",   // above it
      "-6067993060854775808",  // one tick after 9999-12-31
      "-6067993060854775809",  // 9999-12-31: the form allows it, the device clock does not
      "-9223372036854775808",  // 0001-01-01
      "-8497878148854775808",  // 2300-01-01
      "-00000000000000000000000000000000000000000001",
  };
  for (const char* text : refused) {
    EXPECT_FALSE(claim_time::InstantOfStored(text)) << '"' << text << '"';
    EXPECT_FALSE(claim_time::ReadStored(text)) << '"' << text << '"';
  }
  // The ends of what the device clock holds are accepted.
  EXPECT_TRUE(claim_time::ReadStored("-8687219428854775808"));  // 1700-01-01
  EXPECT_TRUE(claim_time::ReadStored("-8509783204854775808"));  // 2262-04-11
}
