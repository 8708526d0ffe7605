// The start the player sees: "GO!" comes with the driving controls, large, and is gone within
// a second, on real time as the controls are.

#include "driving/drive_feedback.h"

#include <gtest/gtest.h>

#include "driving_fixture.h"
#include "scenes/gameplay_scenes.h"

using namespace driving_test;

namespace {

class StartBanner : public LevelScene {
 protected:
  void BuildWithFeedback() {
    Build();
    scenes::BuildDriveFeedback();
    feedback = FindObjectOfType<DriveFeedback>();
    ASSERT_NE(feedback, nullptr);
  }
  GameObject& Go() { return feedback->GoBanner->gameObject(); }
  DriveFeedback* feedback = nullptr;
};

TEST_F(StartBanner, GoComesWithTheControlsAndFadesOutWithinASecond) {
  BuildWithFeedback();
  EXPECT_EQ(Go().GetComponentInChildren<Text>(true)->text, "GO!");
  EXPECT_GE(Go().GetComponentInChildren<Text>(true)->fontSize, 150) << "large";
  tw.Advance(0.45f);
  EXPECT_FALSE(controls->activeSelf());
  EXPECT_FALSE(Go().activeSelf()) << "not before the controls";
  tw.Advance(0.1f);
  ASSERT_TRUE(controls->activeSelf());
  EXPECT_TRUE(Go().activeSelf());
  EXPECT_FLOAT_EQ(feedback->GoBanner->alpha, 1.0f);
  tw.Advance(DriveFeedback::kGoHold + 0.1f);
  float fading = feedback->GoBanner->alpha;
  EXPECT_GT(fading, 0.0f);
  EXPECT_LT(fading, 1.0f) << "fading out";
  tw.Advance(DriveFeedback::kGoSeconds - DriveFeedback::kGoHold);
  EXPECT_FALSE(Go().activeSelf()) << "gone within a second";
}

// With the game clock held from the start (the pause screen), the controls still come after
// 0.5 s, and so does the banner, which fades on real time.
TEST_F(StartBanner, GoRunsOnRealTimeWhileTheClockIsHeld) {
  BuildWithFeedback();
  tw.Frames(1);
  Time::timeScale = 0.0f;
  tw.Advance(0.6f);
  EXPECT_TRUE(controls->activeSelf());
  EXPECT_TRUE(Go().activeSelf());
  tw.Advance(DriveFeedback::kGoSeconds);
  EXPECT_FALSE(Go().activeSelf());
}

}  // namespace
