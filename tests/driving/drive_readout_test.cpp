// The HUD readout: the track done measured along the route between where the run starts and
// the finish, whatever the height and however the vehicle strays; the speed; the best time.

#include "driving/drive_readout.h"

#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <string>

#include "driving/autopilot_route.h"
#include "driving_fixture.h"
#include "progress/prefs_keys.h"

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

// ---- on a level run

namespace {

using namespace driving_test;

class Readout : public LevelScene {
 protected:
  // The HUD's readout over the straight test track, with a route along it.
  void BuildWithReadout() {
    Build();
    readout = hud->gameObject().AddComponent<DriveReadout>();
    readout->mode = 1;
    readout->levelCount = 110;
    readout->SpeedText = CreateGameObject("SpeedText", &hud->transform()).AddComponent<Text>();
    readout->TrackProgress =
        CreateGameObject("TrackProgress", &hud->transform()).AddComponent<Image>();
    readout->BestTimeText =
        CreateGameObject("BestTimeText", &hud->transform()).AddComponent<Text>();
    auto* route = CreateGameObject("AutopilotRoute").AddComponent<AutopilotRoute>();
    for (float z = 0; z <= 100; z += 10) route->waypoints.push_back({{0, 0, z}, 0});
  }
  // Full throttle to the finish; the run's time there.
  float DriveToFinish() {
    tw.Frames(2);
    Throttle();
    for (int i = 0; i < 60 * 30 && !master->isLevelComplete; ++i) tw.Frames(1);
    EXPECT_TRUE(master->isLevelComplete);
    return static_cast<float>(master->timer.seconds());
  }
  DriveReadout* readout = nullptr;
};

TEST_F(Readout, SpeedAndTrackDoneFollowTheDrive) {
  BuildWithReadout();
  tw.Frames(2);
  EXPECT_EQ(readout->SpeedText->text, "0");
  EXPECT_FLOAT_EQ(readout->TrackProgress->fillAmount, 0.0f);
  Throttle();
  float last = 0;
  for (int second = 0; second < 3; ++second) {
    tw.Advance(1.0f);
    float fill = readout->TrackProgress->fillAmount;
    EXPECT_GT(fill, last) << "after " << second + 1 << " s";
    last = fill;
  }
  int kmh = std::stoi(readout->SpeedText->text);
  EXPECT_NEAR(kmh, std::fabs(Vehicle().speed()), 1.0f);
  EXPECT_GT(kmh, 10);
  EXPECT_LT(last, 1.0f);
  for (int i = 0; i < 60 * 30 && !master->isLevelComplete; ++i) tw.Frames(1);
  tw.Frames(1);
  EXPECT_FLOAT_EQ(readout->TrackProgress->fillAmount, 1.0f) << "the finish is the whole track";
}

// What the settings store holds for level 1 of mode 1 before a run finishes there.
struct BestCase {
  const char* name;
  std::optional<float> storedFloat;
  const char* storedText = nullptr;  // a damaged entry of the wrong type
  int levelCount = 110;              // the mode's levels; the run is on level index 0
  bool readOnly = false;
  bool written = true;
  bool newBest = false;  // the run beat a best the level had
};

class BestTime : public Readout, public ::testing::WithParamInterface<BestCase> {};

TEST_P(BestTime, AFinishStoresTheLevelsBestTimeOnlyWhenItBeatsIt) {
  const BestCase& c = GetParam();
  const std::string key = PrefsKeys::BestTime(1, 1);
  if (c.storedFloat) PrefsStore::SetFloat(key, *c.storedFloat);
  if (c.storedText) PrefsStore::SetString(key, c.storedText);
  SaveStore::SetReadOnly(c.readOnly);
  BuildWithReadout();
  readout->levelCount = c.levelCount;
  float time = DriveToFinish();
  ASSERT_GT(time, 1.0f);
  if (c.written) {
    // The time at the finish, give or take the frame the clock ran after it.
    EXPECT_NEAR(PrefsStore::GetFloat(key), time, 1.5f / 60);
    EXPECT_NE(readout->BestTimeText->text.find("BEST 00:0"), std::string::npos)
        << readout->BestTimeText->text;
    EXPECT_TRUE(readout->BestTimeText->gameObject().activeSelf());
  } else if (c.storedFloat) {
    EXPECT_FLOAT_EQ(PrefsStore::GetFloat(key), *c.storedFloat);
  } else {
    EXPECT_FALSE(PrefsStore::HasKey(key));
    EXPECT_FALSE(readout->BestTimeText->gameObject().activeSelf()) << "no best time to show";
  }
  // The outcome is measured against the best from before the run, not the one just written,
  // and noting the finish again (as the complete screen does) changes nothing.
  for (int note = 0; note < 2; ++note) {
    readout->NoteFinish();
    const auto& finish = readout->finish();
    if (c.readOnly || c.levelCount == 0) {
      EXPECT_FALSE(finish.has_value());
      continue;
    }
    ASSERT_TRUE(finish.has_value());
    EXPECT_EQ(finish->newBest, c.newBest);
    EXPECT_NEAR(finish->time, time, 1.5f / 60);
    const bool hadBest = c.storedFloat && *c.storedFloat > 0;
    EXPECT_EQ(finish->previousBest.has_value(), hadBest);
    if (hadBest) {
      EXPECT_FLOAT_EQ(*finish->previousBest, *c.storedFloat);
    }
  }
  SaveStore::SetReadOnly(false);
}

INSTANTIATE_TEST_SUITE_P(
    Stored, BestTime,
    ::testing::Values(BestCase{"NoneYet", std::nullopt},
                      BestCase{"ASlowerOne", 500.0f, nullptr, 110, false, true, true},
                      BestCase{"AFasterOne", 1.0f, nullptr, 110, false, false},
                      BestCase{"ADamagedNumber", -3.0f},
                      BestCase{"TextUnderTheKey", std::nullopt, "fast"},
                      BestCase{"TheDemoWritesNothing", std::nullopt, nullptr, 110, true, false},
                      BestCase{"ALevelTheModeDoesNotHave", std::nullopt, nullptr, 0, false, false}),
    [](const ::testing::TestParamInfo<BestCase>& info) { return std::string(info.param.name); });

}  // namespace
