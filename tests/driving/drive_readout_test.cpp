// The HUD readout's measure of the track done: distance along the route between where the
// run starts and the finish, whatever the height and however the vehicle strays.

#include "driving/drive_readout.h"

#include <gtest/gtest.h>

using engine::Vector3;

namespace {

// An L-shaped route: 100 m east, then 100 m north, climbing as it goes.
std::vector<Vector3> ElRoute() {
  std::vector<Vector3> w;
  for (int i = 0; i <= 10; ++i) w.push_back({i * 10.0f, i * 1.0f, 0});
  for (int i = 1; i <= 10; ++i) w.push_back({100, 10.0f + i, i * 10.0f});
  return w;
}

float Share(const DriveReadout::Route& r, Vector3 at, size_t& hint) {
  float along = r.Along(at, hint);
  return (along - r.start) / (r.finish - r.start);
}

TEST(DriveReadoutRoute, TheShareDoneFollowsTheRouteFromStartToFinish) {
  auto route = DriveReadout::MakeRoute(ElRoute(), {10, 0, 0}, {100, 0, 90});
  ASSERT_TRUE(route);
  EXPECT_FLOAT_EQ(route->start, 10.0f);
  EXPECT_FLOAT_EQ(route->finish, 190.0f);
  struct Case {
    Vector3 at;
    float share;
  } cases[] = {
      {{10, 5, 0}, 0.0f},     // at the start, whatever the height
      {{55, 0, 3}, 0.25f},    // beside the road
      {{100, 0, 0}, 0.5f},    // the corner
      {{103, 0, 45}, 0.75f},  // round the corner
      {{100, 0, 90}, 1.0f},   // the finish
  };
  size_t hint = 0;
  for (const Case& c : cases) EXPECT_NEAR(Share(*route, c.at, hint), c.share, 1e-4f);
}

TEST(DriveReadoutRoute, AVehicleSetBackFarFindsItsPlaceOverTheWholeRoute) {
  auto route = DriveReadout::MakeRoute(ElRoute(), {0, 0, 0}, {100, 0, 100});
  ASSERT_TRUE(route);
  size_t hint = 0;
  EXPECT_NEAR(Share(*route, {100, 0, 95}, hint), 0.975f, 1e-4f) << "a jump ahead";
  EXPECT_NEAR(Share(*route, {20, 0, 0}, hint), 0.1f, 1e-4f) << "and back to near the start";
}

TEST(DriveReadoutRoute, NoRouteWhereTheFinishIsNotAheadOrLiesOffTheRoute) {
  struct Case {
    const char* name;
    std::vector<Vector3> points;
    Vector3 start, finish;
  } cases[] = {
      {"finish behind the start", ElRoute(), {100, 0, 50}, {50, 0, 0}},
      {"finish far off the route", ElRoute(), {0, 0, 0}, {300, 0, 300}},
      {"start far off the route", ElRoute(), {-200, 0, 0}, {100, 0, 90}},
      {"one point", {{0, 0, 0}}, {0, 0, 0}, {0, 0, 0}},
  };
  for (const Case& c : cases)
    EXPECT_FALSE(DriveReadout::MakeRoute(c.points, c.start, c.finish)) << c.name;
}

}  // namespace
