// A stuck vehicle and the reset key on the straight test track: held against a wall or turned
// over it is stuck and the hint shows; R puts it back upright, at rest, at a safe point it
// passed; standing still by choice, or a wreck, is not being stuck.

#include "driving/stuck_vehicle_reset.h"

#include <gtest/gtest.h>

#include "driving/drive_feedback.h"
#include "driving_fixture.h"
#include "platform/input.h"
#include "scenes/gameplay_scenes.h"

using namespace driving_test;

namespace {

class StuckReset : public LevelScene {
 protected:
  void SetUp() override {
    LevelScene::SetUp();
    Input::Reset();
    tw.world().AddSystem<InputSystem>();
  }
  void TearDown() override { Input::Reset(); }

  void BuildWith(TrackPlan plan, bool wall) {
    Build(plan);
    reset = car->AddComponent<StuckVehicleReset>();
    scenes::BuildDriveFeedback();
    feedback = FindObjectOfType<DriveFeedback>();
    if (wall) {
      GameObject& w = CreateGameObject("Wall");
      w.transform().SetPosition({0, 1.5f, kWallAt + 0.5f});
      w.AddComponent<BoxCollider>()->SetSize({30, 3, 1});
    }
    tw.Frames(1);
  }

  void PressReset() {
    Input::QueueKey(KeyCode::R, true);
    tw.Frames(1);
    Input::QueueKey(KeyCode::R, false);
    tw.Frames(1);
  }

  bool HintShown() const { return feedback->ResetHint->activeSelf(); }
  Vector3 At() const { return car->transform().position(); }
  float Up() const { return car->transform().up().y; }
  float Speed() const { return car->GetComponent<Rigidbody>()->velocity().Magnitude(); }

  static constexpr float kWallAt = 45.0f;
  StuckVehicleReset* reset = nullptr;
  DriveFeedback* feedback = nullptr;
};

TEST_F(StuckReset, HeldAgainstAWallItIsStuckAndRPutsItBackOnTheRoad) {
  BuildWith({.finishAt = 200}, true);
  Throttle();
  tw.Advance(7.0f);
  ASSERT_GT(At().z, kWallAt - 4.0f) << "drove up to the wall";
  EXPECT_LT(std::abs(Vehicle().speed()), StuckVehicleReset::kStillKmh);
  EXPECT_TRUE(reset->stuck());
  EXPECT_TRUE(HintShown());
  EXPECT_EQ(feedback->ResetHint->GetComponentInChildren<Text>()->text, "PRESS R TO RESET");
  // Letting go of the throttle to read the hint keeps it.
  Vehicle().ClearInputOverride();
  tw.Advance(1.0f);
  EXPECT_TRUE(reset->stuck());

  Vector3 stuckAt = At();
  PressReset();
  EXPECT_FALSE(reset->stuck());
  EXPECT_FALSE(HintShown());
  EXPECT_TRUE(tw.log().Contains("reset: back on the road"));
  EXPECT_LT(At().z, stuckAt.z - StuckVehicleReset::kSetBack + 0.5f) << "a safe point behind";
  EXPECT_GT(At().z, 0.0f) << "one it passed, not the spawn";
  EXPECT_GT(Up(), 0.99f);
  EXPECT_GT(car->transform().forward().z, 0.99f) << "facing the way it drove";
  tw.Advance(1.0f);
  EXPECT_GT(Up(), 0.99f) << "it settled on its wheels";
  EXPECT_LT(Speed(), 0.5f) << "at rest";
}

TEST_F(StuckReset, TurnedOverItIsStuckAtOnceAndRPutsItBackUpright) {
  BuildWith({.finishAt = 200}, false);
  Throttle();
  tw.Advance(3.0f);
  Vehicle().ClearInputOverride();
  ASSERT_FALSE(reset->safePoints().empty()) << "safe points were taken on the way";
  float flippedAt = At().z;
  reset->TurnOver();
  tw.Advance(0.3f);
  EXPECT_FALSE(reset->stuck()) << "a roll may right itself";
  tw.Advance(StuckVehicleReset::kTurnedOverSeconds);
  EXPECT_LT(Up(), 0.0f);
  EXPECT_TRUE(reset->stuck());
  EXPECT_TRUE(HintShown());
  Time::timeScale = 0.0f;  // the pause screen is up
  PressReset();
  EXPECT_TRUE(reset->stuck()) << "no reset from under the pause screen";
  Time::timeScale = 1.0f;
  PressReset();
  EXPECT_GT(Up(), 0.99f);
  EXPECT_LT(At().z, flippedAt - StuckVehicleReset::kSetBack + 0.5f);
  EXPECT_FALSE(HintShown());
}

// Not stuck: standing by choice, pressing against nothing, a wreck (the revive offer's), and
// the reset key does nothing then.
struct NotStuckCase {
  const char* what;
  TrackPlan plan;
  VehicleInput input;
};

class NotStuck : public StuckReset, public testing::WithParamInterface<NotStuckCase> {};

TEST_P(NotStuck, AndTheResetKeyDoesNothing) {
  const NotStuckCase& c = GetParam();
  BuildWith(c.plan, false);
  Vehicle().SetInputOverride(c.input);
  tw.Advance(StuckVehicleReset::kStillSeconds + 5.0f);
  if (c.plan.hazardAt >= 0) {
    ASSERT_TRUE(master->isFail);
  }
  EXPECT_FALSE(reset->stuck());
  EXPECT_FALSE(HintShown());
  Vector3 before = At();
  PressReset();
  EXPECT_LT((At() - before).Magnitude(), 1.0f) << "R moved it";
  EXPECT_FALSE(tw.log().Contains("reset: back on the road"));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, NotStuck,
    testing::Values(NotStuckCase{"StandingWithoutThrottle", {.finishAt = 200}, {0, 0, 0}},
                    NotStuckCase{"HoldingTheBrake", {.finishAt = 200}, {0, 1, 0}},
                    NotStuckCase{"WreckedOnAHazard", {.finishAt = 200, .hazardAt = 20}, {1, 0, 0}}),
    [](const testing::TestParamInfo<NotStuckCase>& info) { return info.param.what; });

}  // namespace
