/*
 * Drives a VehicleDrive in a bare physics world, without game objects, and checks what comes out
 * as speed, gear, pose and wheel contact. Each test builds its own Track and car, so no state
 * passes between tests. In a step the input goes to the car's FixedStep first and the world's Step
 * follows, which moves the body under what the car has just applied; the readings are taken after
 * both.
 */
#include "platform/vehicle_drive.h"

#include <gtest/gtest.h>

using namespace engine;
using namespace engine::physics;

namespace {

// At 60 steps a second the step counts below read as time: 240 steps are 4 s and 900 are 15 s.
constexpr float kStep = 1.0f / 60.0f;

// Only the wheels differ from the default tuning. It returns a fresh copy, so a test can change
// the top speed or torque without touching another test.
VehicleTuning Car() {
  VehicleTuning t;
  t.wheels = VehicleTuning::FourWheels(0.8f, 1.35f, 1.25f, 0.34f);
  return t;
}

struct Track {
  physics::World world;
  BodyId ground;
  Track() {
    BodyDesc d;
    // The box reaches 0.5 up from its centre at y = -0.5, so its top lies at y = 0, the height at
    // which the tests place their cars.
    d.position = {0, -0.5f, 0};
    d.shapes = {Shape::Box({2000, 0.5f, 2000})};
    d.friction = 0.9f;
    ground = world.CreateBody(d);
  }
  // Drives `steps` physics steps; returns false as soon as the body tips over.
  bool Drive(VehicleDrive& car, VehicleInput in, int steps, float* minUp = nullptr) {
    for (int i = 0; i < steps; ++i) {
      car.FixedStep(in, kStep);
      world.Step(kStep);
      // The y of the body's up axis is the cosine of its tilt: 1 upright, 0 on its side, and 0.5
      // at 60 degrees, where the drive is given up.
      float up = (world.Rotation(car.body()) * Vector3::Up()).y;
      // Noted before the early return, so the step that tips the car over counts too. The caller
      // must set the starting value, since this only lowers it.
      if (minUp) *minUp = std::min(*minUp, up);
      if (up < 0.5f) return false;
    }
    return true;
  }
};

}  // namespace

TEST(VehicleDrive, SettlesOnItsWheelsWhereItIsPlaced) {
  Track t;
  VehicleDrive car(t.world, Car(), {0, 0, 0}, {});
  ASSERT_TRUE(t.Drive(car, {}, 120));
  EXPECT_EQ(car.GroundedWheels(), 4);
  EXPECT_NEAR(t.world.Position(car.body()).y, 0.0f, 0.06f);
  EXPECT_LT(std::fabs(car.Speed()), 0.05f);
}

TEST(VehicleDrive, FullThrottleReachesTopSpeedForwards) {
  Track t;
  VehicleDrive car(t.world, Car(), {0, 0, 0}, {});
  // Half a second without pedals lets the car settle before its acceleration is timed.
  t.Drive(car, {}, 30);
  float at4s = 0;
  ASSERT_TRUE(t.Drive(car, {1, 0, 0}, 240));
  at4s = car.SpeedKmh();
  ASSERT_TRUE(t.Drive(car, {1, 0, 0}, 900));
  EXPECT_GT(at4s, 70.0f);  // brisk: well on the way after four seconds
  EXPECT_NEAR(car.SpeedKmh(), 100.0f, 4.0f);
  EXPECT_GT(t.world.Position(car.body()).z, 100.0f);  // it drove along +Z, its nose
  EXPECT_NEAR(t.world.Position(car.body()).x, 0.0f, 2.0f);
  EXPECT_EQ(car.Gear(), car.tuning().gearCount);
}

TEST(VehicleDrive, TopSpeedAndTorqueFollowTheNitroState) {
  Track t;
  VehicleDrive car(t.world, Car(), {0, 0, 0}, {});
  t.Drive(car, {1, 0, 0}, 900);
  float normal = car.SpeedKmh();
  car.SetEngineTorque(25000);
  car.SetTopSpeed(190);
  int gearBefore = car.Gear();
  // Two steps are enough to see the lower gear; they and the 354 below make about 5.9 s of boost.
  t.Drive(car, {1, 0, 0}, 2);
  EXPECT_LT(car.Gear(), gearBefore);          // the boost drops a gear
  ASSERT_TRUE(t.Drive(car, {1, 0, 0}, 354));  // a full nitro bar lasts about 5.9 s
  EXPECT_GT(car.SpeedKmh(), 165.0f);
  car.SetEngineTorque(20000);
  car.SetTopSpeed(100);
  ASSERT_TRUE(t.Drive(car, {1, 0, 0}, 900));
  // Compared with the speed measured before the boost, so the test shows a return to the same
  // state.
  EXPECT_NEAR(car.SpeedKmh(), normal, 5.0f);
}

TEST(VehicleDrive, BrakesStopItAndHoldingBrakeThenReverses) {
  Track t;
  VehicleDrive car(t.world, Car(), {0, 0, 0}, {});
  t.Drive(car, {1, 0, 0}, 600);
  ASSERT_GT(car.SpeedKmh(), 90.0f);
  int steps = 0;
  while (car.Speed() > 0.3f && steps < 600) {
    // Read before the step, because the same pedal turns from brake into reverse near standstill;
    // Braking() is required only from above 1 m/s.
    bool moving = car.Speed() > 1.0f;
    ASSERT_TRUE(t.Drive(car, {0, 1, 0}, 1));
    if (moving) {
      EXPECT_TRUE(car.Braking());
    }
    ++steps;
  }
  EXPECT_LT(steps * kStep, 3.0f);  // 100 km/h to standstill in under 3 s
  ASSERT_TRUE(t.Drive(car, {0, 1, 0}, 300));
  EXPECT_TRUE(car.Reversing());
  EXPECT_NEAR(car.SpeedKmh(), -30.0f, 3.0f);
  // Gas while rolling back brakes before it drives forwards again.
  ASSERT_TRUE(t.Drive(car, {1, 0, 0}, 240));
  EXPECT_GT(car.Speed(), 1.0f);
}

TEST(VehicleDrive, KilledEngineCoastsButStillBrakes) {
  Track t;
  VehicleDrive car(t.world, Car(), {0, 0, 0}, {});
  t.Drive(car, {1, 0, 0}, 300);
  float v0 = car.Speed();
  car.KillEngine();
  t.Drive(car, {1, 0, 0}, 60);
  EXPECT_LT(car.Speed(), v0);
  EXPECT_GT(car.Speed(), v0 - 3.0f);  // coasting, not braking
  t.Drive(car, {0, 1, 0}, 300);
  EXPECT_LT(std::fabs(car.Speed()), 0.3f);  // brakes hold; no reversing without an engine
}

TEST(VehicleDrive, SteeringTurnsRightForPositiveInputAndEasesWithSpeed) {
  Track t;
  VehicleDrive car(t.world, Car(), {0, 0, 0}, {});
  t.Drive(car, {0.5f, 0, 1}, 60);
  float slowLock = t.world.Wheel(car.vehicle(), 0).steering;
  EXPECT_GT(t.world.Position(car.body()).x, 0.1f);  // turned towards +X, its right
  t.Drive(car, {1, 0, 0}, 600);
  t.Drive(car, {1, 0, 1}, 30);
  float fastLock = t.world.Wheel(car.vehicle(), 0).steering;
  EXPECT_GT(slowLock, 0.0f);
  EXPECT_LT(fastLock, slowLock * 0.3f);
}

TEST(VehicleDrive, StaysUprightThroughHardTurnsAtEverySpeed) {
  struct Case {
    float topSpeed, torque;
  };
  for (Case c : {Case{100, 20000}, Case{115, 25000}, Case{210, 25000}}) {
    Track t;
    VehicleTuning tuning = Car();
    tuning.topSpeed = c.topSpeed;
    tuning.engineTorque = c.torque;
    VehicleDrive car(t.world, tuning, {0, 0, 0}, {});
    ASSERT_TRUE(t.Drive(car, {1, 0, 0}, 900));
    // Shared by the three manoeuvres, so it ends as the worst lean of the case; 0.85 allows about
    // 32 degrees.
    float minUp = 1;
    // Full lock one way, then slam the other way, then full lock with the brake.
    EXPECT_TRUE(t.Drive(car, {1, 0, 1}, 180, &minUp)) << c.topSpeed;
    EXPECT_TRUE(t.Drive(car, {1, 0, -1}, 180, &minUp)) << c.topSpeed;
    EXPECT_TRUE(t.Drive(car, {0, 1, 1}, 120, &minUp)) << c.topSpeed;
    EXPECT_GT(minUp, 0.85f) << c.topSpeed;
  }
}

TEST(VehicleDrive, KeepsFourWheelsDownOverATriggerVolume) {
  Track t;
  BodyDesc zone;
  zone.trigger = true;
  // The zone covers z = 17 to 23, and the car must end beyond 25, so it has crossed the whole
  // volume.
  zone.position = {0, 1.5f, 20};
  zone.shapes = {Shape::Box({6, 1.5f, 3})};
  BodyId finish = t.world.CreateBody(zone);
  VehicleDrive car(t.world, Car(), {0, 0, 0}, {});
  int enters = 0, minGrounded = 4;
  for (int i = 0; i < 240; ++i) {
    car.FixedStep({0.6f, 0, 0}, kStep);
    t.world.Step(kStep);
    for (const TriggerEvent& e : t.world.TriggerEnters())
      if (e.trigger == finish && e.other == car.body()) ++enters;
    if (i > 30) minGrounded = std::min(minGrounded, car.GroundedWheels());
  }
  EXPECT_GT(t.world.Position(car.body()).z, 25.0f);
  EXPECT_EQ(enters, 1);
  EXPECT_EQ(minGrounded, 4);
}

TEST(VehicleDrive, DoesNotPassThroughAWallAtNitroSpeed) {
  Track t;
  BodyDesc wall;
  wall.position = {0, 1.5f, 120};
  // The wall is 0.2 thick. At 210 km/h, 58.3 m/s, the car covers about 0.97 m in a step, so a
  // check of end positions alone could miss the wall.
  wall.shapes = {Shape::Box({10, 1.5f, 0.1f})};
  t.world.CreateBody(wall);
  VehicleTuning tuning = Car();
  tuning.topSpeed = 210;
  tuning.engineTorque = 25000;
  VehicleDrive car(t.world, tuning, {0, 0, 0}, {});
  t.Drive(car, {1, 0, 0}, 60);
  // Already at full nitro speed, a few metres before the wall.
  t.world.SetPose(car.body(), {0, 0.02f, 112}, {});
  t.world.SetLinearVelocity(car.body(), {0, 0, 210 / 3.6f});
  for (int i = 0; i < 120; ++i) {
    car.FixedStep({1, 0, 0}, kStep);
    t.world.Step(kStep);
  }
  EXPECT_LT(t.world.Position(car.body()).z, 120.0f);
}

TEST(VehicleDrive, RightsItselfWhenLeftOnItsRoof) {
  Track t;
  VehicleDrive car(t.world, Car(), {0, 0, 0}, {});
  // Rolled by 180 degrees and turned by 30, then left for 6 s with no input, so the car must right
  // itself unaided.
  t.world.SetPose(car.body(), {0, 1.5f, 0}, Quaternion::Euler(0, 30, 180));
  for (int i = 0; i < 360; ++i) {
    car.FixedStep({}, kStep);
    t.world.Step(kStep);
  }
  EXPECT_GT((t.world.Rotation(car.body()) * Vector3::Up()).y, 0.95f);
  EXPECT_EQ(car.GroundedWheels(), 4);
}
