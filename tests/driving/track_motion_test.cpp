/*
 * Checks how hurdles, rotators and cameras turn by running a set number of frames or seconds and
 * reading the resulting yaw. Setting Time::timeScale to 0 separates motion counted in frames from
 * motion that follows game time; those tests put it back to 1 at the end. The last test looks at
 * the turning bar through a raycast, so it covers the collider as well as the transform.
 */
#include <gtest/gtest.h>

#include "driving/camera_move.h"
#include "driving/drag_camera.h"
#include "driving/hurdle_mover.h"
#include "driving/rotator.h"
#include "platform/clock.h"
#include "platform/physics.h"
#include "support/test_world.h"

using namespace engine;
using testing_support::WorldTest;

namespace {

float Yaw(GameObject& go) { return go.transform().eulerAngles().y; }

class TrackMotion : public WorldTest {};

}  // namespace

TEST_F(TrackMotion, HurdleTurnsByFramesEvenWhilePaused) {
  GameObject& bar = CreateGameObject("Bar");
  bar.AddComponent<HurdleMover>()->speed = 2.0f;
  // Speed is in degrees per frame: 10 frames at 2 give 20, and 10 more at time scale 0 still add
  // 20.
  tw.Frames(10);
  EXPECT_NEAR(Yaw(bar), 20.0f, 0.05f);
  Time::timeScale = 0;
  tw.Frames(10);
  EXPECT_NEAR(Yaw(bar), 40.0f, 0.05f);
  Time::timeScale = 1;
}

TEST_F(TrackMotion, RotatorAndCameraMoveFollowGameTime) {
  GameObject& spinner = CreateGameObject("Spinner");
  auto* r = spinner.AddComponent<Rotator>();
  r->Speed = 30;
  r->direction = {0, 1, 0};
  GameObject& camera = CreateGameObject("Camera");
  auto* c = camera.AddComponent<CameraMove>();
  c->Speed = 10;
  c->direction = {0, -1, 0};
  tw.Advance(1.0f);
  // 30 degrees per second for 1 s gives 30, and -10 reads back as 350. The tolerances allow for
  // one frame of 1/60 s, which is 0.5 degrees here and about 0.17 for the camera.
  EXPECT_NEAR(Yaw(spinner), 30.0f, 0.6f);
  EXPECT_NEAR(Yaw(camera), 350.0f, 0.3f);
  Time::timeScale = 0;
  tw.Advance(1.0f);
  EXPECT_NEAR(Yaw(spinner), 30.0f, 0.6f);
  Time::timeScale = 1;
}

TEST(CameraMoveClamp, FoldsOnceThenClamps) {
  // One turn at most is added or removed: -370 becomes -10, but -800 only reaches -440 and is
  // clamped to -20. With the limits reversed, as in 50 between 60 and 40, the lower limit wins.
  struct Case {
    float angle, min, max, expected;
  } cases[] = {
      {30, -20, 80, 30},  {100, -20, 80, 80},   {-50, -20, 80, -20}, {-370, -20, 80, -10},
      {420, -20, 80, 60}, {-800, -20, 80, -20}, {50, 60, 40, 60},
  };
  for (const Case& c : cases)
    EXPECT_FLOAT_EQ(CameraMove::ClampAngle(c.angle, c.min, c.max), c.expected) << c.angle;
}

TEST_F(TrackMotion, DragCameraFindsTheOrbitCameraOrGivesUp) {
  GameObject& orbit = CreateGameObject("Camera-4-Orbit");
  auto* move = orbit.AddComponent<CameraMove>();
  GameObject& hook = CreateGameObject("Hook");
  auto* drag = hook.AddComponent<DragCamera>();
  tw.Frames(2);
  EXPECT_EQ(drag->cm.Get(), move);
  EXPECT_TRUE(drag->enabled());

  GameObject& lonely = CreateGameObject("Lonely");
  // With the orbit camera inactive the search finds nothing, and the new component disables
  // itself.
  orbit.SetActive(false);
  auto* lost = lonely.AddComponent<DragCamera>();
  tw.Frames(2);
  EXPECT_FALSE(lost->cm);
  EXPECT_FALSE(lost->enabled());
}

TEST_F(TrackMotion, TurningHurdleSweepsThroughThePhysicsWorld) {
  tw.world().AddSystem<PhysicsSystem>();
  GameObject& bar = CreateGameObject("Bar");
  bar.tag = "gameover";
  bar.transform().SetPosition({0, 1, 0});
  bar.AddComponent<Rigidbody>()->SetKinematic(true);
  bar.AddComponent<BoxCollider>()->SetSize({8, 0.4f, 0.4f});
  auto* mover = bar.AddComponent<HurdleMover>();
  mover->speed = 2.0f;
  RaycastHit hit;
  tw.Frames(1);
  // The ray passes 3 m from the pivot, within the bar's 4 m half length but outside its 0.2 m half
  // width until it turns. 1 + 44 frames at 2 degrees make 90.
  EXPECT_FALSE(Physics::Raycast({0, 5, 3}, {0, -1, 0}, hit, 10));  // the bar lies along X
  tw.Frames(44);                                                   // a quarter turn: now along Z
  ASSERT_TRUE(Physics::Raycast({0, 5, 3}, {0, -1, 0}, hit, 10));
  EXPECT_EQ(hit.collider->gameObject().tag, "gameover");
}
