/*
 * Feeds simulated frame lengths to FrameClock and checks the static Time values it moves on.
 * BeginFrame takes a real frame length, returns how many fixed steps to run, and advances both the
 * scaled and the real time. TickTimer then adds the frame just begun, so AddFrame comes after
 * BeginFrame. Time is counted in whole ticks, which lets long runs be compared without tolerance.
 */
#include "platform/clock.h"

#include <gtest/gtest.h>

using namespace engine;

namespace {

class ClockTest : public ::testing::Test {
 protected:
  // Time is static, so a time scale or clock value left by one test would reach the next.
  void SetUp() override { Time::Reset(); }
  void TearDown() override { Time::Reset(); }
};

}  // namespace

// Frames of 1/60 s, added up over a run, are whole seconds: the star limits (60 s, 140 s)
// and the HUD's minute turn fall on the exact frame.
TEST_F(ClockTest, WholeFramesAddUpToExactSecondsAndOneStepEachAtFullSpeed) {
  struct Case {
    float scale;
    int frames;
    float gameSeconds;
    float realSeconds;
    int fixedSteps;
  } cases[] = {
      {1.0f, 3600, 60.0f, 60.0f, 3600}, {1.0f, 8400, 140.0f, 140.0f, 8400},
      {0.2f, 3600, 12.0f, 60.0f, 720},  {0.5f, 60, 0.5f, 1.0f, 30},
      {0.0f, 600, 0.0f, 10.0f, 0},      {1.0f, 216000, 3600.0f, 3600.0f, 216000},
  };
  for (const Case& c : cases) {
    Time::Reset();
    Time::timeScale = c.scale;
    FrameClock clock;
    int steps = 0, mostInOneFrame = 0;
    TickTimer timer;
    for (int i = 0; i < c.frames; ++i) {
      int n = clock.BeginFrame(FrameClock::kHeadlessFrame);
      steps += n;
      mostInOneFrame = std::max(mostInOneFrame, n);
      timer.AddFrame();
    }
    // At scale 0.2, 3600 frames are 60 real seconds, 12 game seconds and 12 x 60 = 720 fixed
    // steps.
    EXPECT_EQ(Time::time, c.gameSeconds) << c.scale << " x " << c.frames;
    EXPECT_EQ(Time::realtimeSinceStartup, c.realSeconds) << c.scale << " x " << c.frames;
    EXPECT_EQ(static_cast<float>(timer), c.gameSeconds) << c.scale << " x " << c.frames;
    EXPECT_EQ(steps, c.fixedSteps) << c.scale << " x " << c.frames;
    EXPECT_LE(mostInOneFrame, 1) << c.scale << " x " << c.frames;
    EXPECT_FLOAT_EQ(Time::deltaTime, FrameClock::kHeadlessFrame * c.scale) << c.scale;
  }
}

TEST_F(ClockTest, UnevenDesktopFramesKeepTimeAndAStallIsCut) {
  FrameClock clock;
  // 1/144 s frames do not fall on whole ticks: each is rounded to the nearest one.
  for (int i = 0; i < 144 * 10; ++i) clock.BeginFrame(1.0f / 144.0f);
  EXPECT_NEAR(Time::realtimeSinceStartup, 10.0f, 1e-3f);
  float before = Time::realtimeSinceStartup;
  // At 60 steps a second a quarter second would hold 15 steps, so the 8 is a further cap on the
  // steps of one frame.
  EXPECT_EQ(clock.BeginFrame(5.0f), 8) << "a stall counts as a quarter second at most";
  EXPECT_FLOAT_EQ(Time::realtimeSinceStartup - before, 0.25f);
  // A negative frame length is taken as zero.
  clock.BeginFrame(-1.0f);
  EXPECT_EQ(Time::unscaledDeltaTime, 0.0f);
}

TEST_F(ClockTest, TickTimerReadsAndAssignsLikeSeconds) {
  TickTimer timer = 59.9f;
  EXPECT_FLOAT_EQ(timer, 59.9f);
  EXPECT_LT(timer.seconds(), 60.0);
  timer = 0.0f;
  EXPECT_EQ(timer.ticks(), 0);
  timer = 1.0f / 60.0f;
  EXPECT_EQ(timer.ticks(), Time::kTicksPerSecond / 60);
}
