/*
 * Runs the VehiclePhysics component inside a game world, together with its chase camera and
 * on-screen controls. Input reaches the car from an override, a driver function or the touch
 * controls; the physics system moves the body, and lights, wheel models and camera follow it.
 * Tests set the input, let the world run with Frames or Advance, then read the results. The mobile
 * input mode, the key state and the time scale are static and outlive a test, so tests that change
 * them leave them at their usual values.
 */
#include "platform/vehicle_physics.h"

#include <gtest/gtest.h>

#include <cstring>
#include <map>

#include "platform/clock.h"
#include "platform/input.h"
#include "platform/physics.h"
#include "platform/render.h"
#include "platform/vehicle_controls.h"
#include "support/test_world.h"

using namespace engine;
using testing_support::WorldTest;

namespace {

// Keeps the tags in the order of entry, so entering the same trigger twice shows as a second
// element.
class TriggerLog : public Component {
 public:
  std::vector<std::string> entered;
  void OnTriggerEnter(Collider& other) override { entered.push_back(other.gameObject().tag); }
};

// Gives the tests a physics system and a straight road. The road's top is at y = 0 (centre -0.5,
// height 1), and it runs from z = -100 to 900, which leaves room for long drives along +Z.
class VehicleScene : public WorldTest {
 protected:
  void SetUp() override {
    tw.world().AddSystem<PhysicsSystem>();
    GameObject& road = CreateGameObject("Road");
    road.transform().SetPosition({0, -0.5f, 400});
    road.AddComponent<BoxCollider>()->SetSize({60, 1, 1000});
  }

  // Builds a car with one brake light and one wheel model, both as children, so index 0 is the
  // only valid one in either list. The body is made kinematic before the vehicle component is
  // added, so the component never meets it in the other state. The returned reference belongs to
  // the game object and lasts no longer than it.
  VehiclePhysics& Car(Vector3 at = {}, bool kinematic = false) {
    GameObject& car = CreateGameObject("Car");
    car.tag = "Player";
    car.transform().SetPosition(at);
    auto* rb = car.AddComponent<Rigidbody>();
    rb->SetKinematic(kinematic);
    auto* vp = car.AddComponent<VehiclePhysics>();
    GameObject& light = CreateGameObject("BrakeLight", &car.transform());
    vp->brakeLights.emplace_back(&light);
    GameObject& wheel = CreateGameObject("Wheel0", &car.transform());
    vp->wheelVisuals.emplace_back(&wheel.transform());
    return *vp;
  }
};

}  // namespace

TEST_F(VehicleScene, DrivesToItsTopSpeedAndFollowsTheNitroSettings) {
  VehiclePhysics& car = Car();
  car.SetInputOverride({1, 0, 0});
  tw.Advance(12.0f);
  EXPECT_NEAR(car.speed(), 100.0f, 4.0f);
  EXPECT_GT(car.transform().position().z, 150.0f);
  car.SetEngineTorque(25000);
  car.SetTopSpeed(185);
  // The 5.9 s match the boost in the drive test, but here the new limits pass through the
  // component's own setters, whose getters must report them unchanged.
  tw.Advance(5.9f);
  EXPECT_GT(car.speed(), 150.0f);
  EXPECT_FLOAT_EQ(car.topSpeed(), 185.0f);
  EXPECT_FLOAT_EQ(car.engineTorque(), 25000.0f);
}

TEST_F(VehicleScene, RevsIdleStandingRiseInEachGearAndFallAtEveryShiftUp) {
  VehiclePhysics& car = Car();
  tw.Advance(0.5f);
  EXPECT_FLOAT_EQ(car.engineRpm(), kEngineIdleRpm);
  car.SetInputOverride({1, 0, 0});
  // Starting from gear 0 keeps the first engagement out of the count: a shift needs a previous
  // gear of at least 1. A box with 5 gears would thus give 4 shifts.
  int gear = 0, shifts = 0;
  float rpm = car.engineRpm(), peak = 0;
  for (int frame = 0; frame < 60 * 10; ++frame) {
    tw.Frames(1);
    float now = car.engineRpm();
    EXPECT_GE(now, kEngineIdleRpm);
    EXPECT_LE(now, kEngineRedlineRpm);
    // Here `rpm` and `gear` still hold the previous frame's values, so `rpm` is the engine speed
    // just before the shift. That one number serves both checks: it must be near the redline, and
    // the new speed must be at least a tenth lower.
    if (car.gear() > gear && gear >= 1) {
      ++shifts;
      EXPECT_LT(now, rpm * 0.9f) << "the revs fall at the shift into gear " << car.gear();
      EXPECT_GT(rpm, 0.85f * kEngineRedlineRpm) << "it shifts near the redline";
    } else if (car.gear() == gear && car.speed() > 3) {
      // One rpm of slack absorbs small dips; frames at walking pace or slower are left out by the
      // speed condition.
      EXPECT_GE(now, rpm - 1.0f) << "rising within gear " << gear;
    }
    peak = std::max(peak, now);
    // Updated last, since the checks above compare this frame with the one before.
    gear = car.gear();
    rpm = now;
  }
  EXPECT_EQ(shifts, car.tuning.gearCount - 1);
  EXPECT_GT(peak, 0.95f * kEngineRedlineRpm);
}

TEST_F(VehicleScene, WheelsSlideUnderTheHandbrakeNotWhileGripping) {
  VehiclePhysics& car = Car();
  car.SetInputOverride({1, 0, 0});
  float most = 0;
  for (int frame = 0; frame < 60 * 4; ++frame) {
    tw.Frames(1);
    // The first second, when the car pulls away from rest, is not judged.
    if (frame > 60) most = std::max(most, car.wheelSlip());
  }
  EXPECT_LT(most, 0.1f) << "straight ahead on a dry road the tyres grip";
  // The fourth value is the handbrake. Throttle is let go at the same time, so the slip comes from
  // the held wheels and not from engine power.
  car.SetInputOverride({0, 0, 0, true});
  tw.Frames(3);
  EXPECT_GT(car.wheelSlip(), 0.9f) << "held rear wheels slide at the car's speed";
  tw.Advance(6.0f);
  EXPECT_LT(std::fabs(car.speed()), 1.0f);
  EXPECT_LT(car.wheelSlip(), 0.1f) << "standing, nothing slides";
}

TEST_F(VehicleScene, SettingsGivenBeforeTheFirstStepAreKept) {
  VehiclePhysics& car = Car();
  // No frame has run yet, so the component has to remember these calls and apply them once the
  // vehicle is simulated.
  car.SetTopSpeed(60);
  car.KillEngine();
  car.SetInputOverride({1, 0, 0});
  tw.Advance(2.0f);
  // Full throttle is held for these 2 s, so standing still shows that the engine was off from the
  // start.
  EXPECT_LT(std::fabs(car.speed()), 1.0f);  // no engine
  car.StartEngine();
  tw.Advance(10.0f);
  EXPECT_NEAR(car.speed(), 60.0f, 3.0f);
  car.SetTopSpeed(-5);  // refused
  EXPECT_FLOAT_EQ(car.topSpeed(), 60.0f);
}

TEST_F(VehicleScene, KinematicVehicleWaitsThenDrivesFromItsSpawnPoint) {
  VehiclePhysics& car = Car({0, 5, 0}, true);
  car.SetInputOverride({1, 0, 0});
  tw.Advance(1.0f);
  // A body under gravity would have fallen several metres in this second; the height must be
  // exactly the one given.
  EXPECT_FLOAT_EQ(car.transform().position().y, 5.0f);
  // Moved while still kinematic and released afterwards, so the drive has to begin at the new
  // place and not where the car was created. From z = 20 it must cover at least 20 m in 3 s.
  car.transform().SetPositionAndRotation({3, 0, 20}, Quaternion::Euler(0, 0, 0));
  car.gameObject().GetComponent<Rigidbody>()->SetKinematic(false);
  tw.Advance(3.0f);
  EXPECT_NEAR(car.transform().position().x, 3.0f, 0.5f);
  EXPECT_GT(car.transform().position().z, 40.0f);
  EXPECT_EQ(car.groundedWheels(), 4);
}

TEST_F(VehicleScene, EntersTheFinishOnceWithAllWheelsDownAndCoastsAfterKillEngine) {
  GameObject& finish = CreateGameObject("Finish");
  finish.tag = "Finish";
  // With a depth of 6 the volume spans z = 57 to 63, and with a height of 4 it stands on the road.
  finish.transform().SetPosition({0, 2, 60});
  auto* box = finish.AddComponent<BoxCollider>();
  box->SetSize({20, 4, 6});
  box->SetTrigger(true);
  VehiclePhysics& car = Car();
  auto* log = car.gameObject().AddComponent<TriggerLog>();
  car.SetInputOverride({1, 0, 0});
  int minGrounded = 4;
  float speedAtFinish = 0;
  // Stops at the first entry, or after 600 frames if there is none; the list is then empty and the
  // assertion below fails.
  for (int i = 0; i < 600 && log->entered.empty(); ++i) {
    tw.Frames(1);
    if (i > 30) minGrounded = std::min(minGrounded, car.groundedWheels());
  }
  ASSERT_EQ(log->entered, std::vector<std::string>{"Finish"});
  car.KillEngine();
  speedAtFinish = car.speed();
  // Half a second of coasting: the speed must drop, but by less than 5 km/h, which braking would
  // exceed. The car is still close to the volume, so a second entry would show up here too.
  for (int i = 0; i < 30; ++i) {
    tw.Frames(1);
    minGrounded = std::min(minGrounded, car.groundedWheels());
  }
  EXPECT_EQ(minGrounded, 4);
  EXPECT_LT(car.speed(), speedAtFinish);
  EXPECT_GT(car.speed(), speedAtFinish - 5.0f);
  EXPECT_EQ(log->entered.size(), 1u);
}

TEST_F(VehicleScene, BrakeLightsAndWheelModelsFollowTheWheels) {
  VehiclePhysics& car = Car();
  GameObject* light = car.brakeLights[0].Get();
  car.SetInputOverride({1, 0, 0.5f});
  tw.Advance(3.0f);
  EXPECT_FALSE(light->activeSelf());
  Transform* wheel = car.wheelVisuals[0].Get();
  // In the car's own space its travel and heading drop out, so the model can be compared directly
  // with the wheel position in the tuning.
  Vector3 local = car.transform().InverseTransformPoint(wheel->position());
  EXPECT_NEAR(local.x, car.tuning.wheels[0].position.x, 0.05f);
  EXPECT_NEAR(local.z, car.tuning.wheels[0].position.z, 0.05f);
  // The front wheel is steered to the right of the body's heading.
  Vector3 wheelForward = car.transform().InverseTransformDirection(wheel->right());
  // Despite its name the vector is the wheel's right axis, the axle, which rolling does not move
  // as it does the forward axis. Steered right by 10 degrees, the axle points to z = -sin 10,
  // about -0.17, in the body's space.
  EXPECT_LT(wheelForward.z, -0.001f);
  car.SetInputOverride({0, 1, 0});
  tw.Frames(2);
  EXPECT_TRUE(light->activeSelf());
}

TEST_F(VehicleScene, ReverseLightsShowWhileBackingUp) {
  VehiclePhysics& car = Car();
  GameObject& reverse = CreateGameObject("ReverseLight", &car.transform());
  reverse.SetActive(false);
  car.reverseLights.emplace_back(&reverse);
  car.SetInputOverride({1, 0, 0});
  tw.Advance(2.0f);
  EXPECT_FALSE(reverse.activeSelf());
  car.SetInputOverride({0, 1, 0});
  // The light has to tell the two uses of one pedal apart: brake lights while slowing, reverse
  // lights once the car backs up.
  tw.Advance(4.0f);  // stopped, then backing up on the held brake
  EXPECT_TRUE(car.reversing());
  EXPECT_TRUE(reverse.activeSelf());
  EXPECT_FALSE(car.brakeLights[0]->activeSelf());
  car.SetInputOverride({});
  tw.Frames(2);
  EXPECT_FALSE(reverse.activeSelf());
}

TEST_F(VehicleScene, DisabledControllerHoldsTheBrakes) {
  VehiclePhysics& car = Car();
  car.SetInputOverride({1, 0, 0});
  tw.Advance(3.0f);
  // The throttle override stays in place, so the car must ignore it while disabled and brake
  // instead of coasting.
  car.SetEnabled(false);
  tw.Advance(3.0f);
  EXPECT_LT(std::fabs(car.speed()), 0.5f);
  // The static pointer follows the enabled state: it is cleared on disabling and set again on
  // enabling.
  EXPECT_EQ(VehiclePhysics::current(), nullptr);
  car.SetEnabled(true);
  EXPECT_EQ(VehiclePhysics::current(), &car);
}

TEST_F(VehicleScene, MobileInputModeTakesOnlyKnownValues) {
  VehiclePhysics::SetMobileInputMode(2);
  EXPECT_EQ(VehiclePhysics::mobileInputMode(), MobileInputMode::SteeringWheel);
  // 7 is no known mode, so the call has to leave the previous one standing.
  VehiclePhysics::SetMobileInputMode(7);
  EXPECT_EQ(VehiclePhysics::mobileInputMode(), MobileInputMode::SteeringWheel);
  VehiclePhysics::SetMobileInputMode(0);
  EXPECT_EQ(VehiclePhysics::mobileInputMode(), MobileInputMode::TouchScreenButtons);
}

TEST_F(VehicleScene, ChaseCameraSitsBehindAndAboveAtItsDistance) {
  VehiclePhysics& car = Car();
  GameObject& cam = CreateGameObject("Camera");
  // The camera is given no target here; it has to find the vehicle by itself.
  cam.AddComponent<VehicleChaseCamera>();
  car.SetInputOverride({1, 0, 0});
  tw.Advance(4.0f);
  car.SetInputOverride({0, 1, 0});
  // The brake is released as soon as the speed is down to 1 km/h, because holding it longer would
  // send the car backwards. The frame limit ends the loop if the car never slows.
  for (int i = 0; i < 600 && car.speed() > 1.0f; ++i) tw.Frames(1);
  car.SetInputOverride({});
  tw.Advance(3.0f);  // stopped: the camera has caught up
  Vector3 rel = car.transform().InverseTransformPoint(cam.transform().position());
  EXPECT_NEAR(rel.z, -car.chaseCamera.distance, 0.3f);
  EXPECT_NEAR(rel.y, car.chaseCamera.height, 0.3f);
  Vector3 look = cam.transform().forward();
  EXPECT_GT(Vector3::Dot(look, car.transform().forward()), 0.8f);
}

// The spring arm: a wall between the vehicle and the camera's place pulls the camera in front
// of it at once; with the wall gone the arm grows back to its length.
TEST_F(VehicleScene, ChaseCameraArmShortensAtAWallAndGrowsBackWhenClear) {
  VehiclePhysics& car = Car();
  GameObject& wall = CreateGameObject("Wall");
  wall.transform().SetPosition({0, 3, -3.5f});
  wall.AddComponent<BoxCollider>()->SetSize({12, 6, 1});  // faces at z = -3 and -4
  GameObject& cam = CreateGameObject("Camera");
  auto* chase = cam.AddComponent<VehicleChaseCamera>();
  for (int i = 0; i < 90; ++i) {
    tw.Frames(1);
    float z = cam.transform().position().z;
    // Checked from the first frame on, so the camera may not pass through the wall even briefly
    // while the arm shortens.
    ASSERT_GT(z, -3.0f) << "in front of the wall, frame " << i;
  }
  // The arm is measured from a point 1 above the vehicle's origin to the camera's place. A height
  // of 3 and a distance of 6, say, would give (0, 2, -6) and a length of about 6.3.
  float full = Vector3(0, car.chaseCamera.height - 1.0f, -car.chaseCamera.distance).Magnitude();
  EXPECT_LT(chase->armLength(), full - 2.0f);
  // Looking at the vehicle still.
  EXPECT_GT(Vector3::Dot(cam.transform().forward(), Vector3::Forward()), 0.8f);

  wall.SetActive(false);
  // After 0.1 s the arm must still be at least 0.5 short; the 2 s that follow give it time to
  // reach full length.
  tw.Advance(0.1f);
  EXPECT_LT(chase->armLength(), full - 0.5f) << "grows back smoothly, not in one jump";
  tw.Advance(2.0f);
  EXPECT_NEAR(chase->armLength(), full, 0.05f);
  Vector3 rel = car.transform().InverseTransformPoint(cam.transform().position());
  EXPECT_NEAR(rel.z, -car.chaseCamera.distance, 0.3f);
}

// Reversing hard, and thrown backwards, the vehicle stays in the picture and the camera keeps
// a part of its arm.
TEST_F(VehicleScene, ChaseCameraKeepsAReversingVehicleInView) {
  VehiclePhysics& car = Car();
  GameObject& cam = CreateGameObject("Camera");
  auto* camera = cam.AddComponent<Camera>();
  auto* chase = cam.AddComponent<VehicleChaseCamera>();
  // The camera needs some frames to take its place before its arm length can serve as the measure.
  tw.Frames(2);
  float full = chase->armLength();
  // A failed ASSERT returns from this lambda only, so the failure is recorded and the calling loop
  // goes on. Viewport coordinates run from 0 to 1 across the picture, which leaves a margin of a
  // tenth at each edge; z is the depth in front of the camera and would be negative behind it.
  auto inView = [&](const char* when) {
    Vector3 focus = car.transform().position() + Vector3{0, 0.7f, 0};
    Vector3 v = camera->WorldToViewportPoint(focus);
    ASSERT_GT(v.z, 1.0f) << when;
    ASSERT_GT(v.x, 0.1f) << when;
    ASSERT_LT(v.x, 0.9f) << when;
    ASSERT_GT(v.y, 0.1f) << when;
    ASSERT_LT(v.y, 0.9f) << when;
    ASSERT_GE(chase->armLength(), full * chase->minArmShare - 0.05f) << when;
  };
  for (int i = 0; i < 240; ++i) {
    car.SetInputOverride({0, 1, i < 120 ? 0.0f : 0.6f});  // straight back, then turning
    tw.Frames(1);
    inView("reversing");
  }
  EXPECT_TRUE(car.reversing());
  // 25 m/s backwards, 90 km/h, arrives in one go, so the camera gets no gradual build-up to
  // follow.
  car.gameObject().GetComponent<Rigidbody>()->SetVelocity(car.transform().forward() * -25.0f);
  car.SetInputOverride({});
  for (int i = 0; i < 60; ++i) {
    tw.Frames(1);
    inView("thrown backwards");
  }
}

// A shake moves the view and dies away in real time, also while the game clock is held.
TEST_F(VehicleScene, ChaseCameraShakeFadesOutInRealTime) {
  Car();
  GameObject& cam = CreateGameObject("Camera");
  auto* chase = cam.AddComponent<VehicleChaseCamera>();
  tw.Frames(30);
  Vector3 still = cam.transform().position();
  // With the game clock held the car cannot move, so any distance from `still` is due to the
  // shake.
  Time::timeScale = 0.0f;
  chase->Shake(0.3f, 0.4f);
  float most = 0;
  for (int i = 0; i < 12; ++i) {
    tw.Frames(1);
    most = std::max(most, (cam.transform().position() - still).Magnitude());
  }
  EXPECT_GT(most, 0.05f);
  EXPECT_LE(most, 0.3f * 1.3f);
  // The 12 frames above last 0.2 s; with these 0.3 s the 0.4 s of the shake are over and the
  // camera must be back in its place.
  tw.Advance(0.3f);
  EXPECT_FALSE(chase->shaking());
  EXPECT_LT((cam.transform().position() - still).Magnitude(), 1e-3f);
  // The time scale is static: left at 0, it would freeze the tests that run after this one.
  Time::timeScale = 1.0f;
}

TEST_F(VehicleScene, SuppliedDriverInputDrivesWhenNothingOverridesIt) {
  VehiclePhysics& car = Car();
  car.driverInput = [] { return VehicleInput{1, 0, 1}; };
  tw.Advance(2.0f);
  EXPECT_GT(car.speed(), 30.0f);
  EXPECT_GT(car.lastInput().steer, 0.9f);
  EXPECT_GT(car.transform().position().x, 0.5f);  // turned right
  // The driver function still asks for full throttle, so a throttle of 0 shows that the override
  // replaces its input and is not added to it.
  car.SetInputOverride({0, 1, 0});
  tw.Frames(1);
  EXPECT_FLOAT_EQ(car.lastInput().throttle, 0.0f);
}

// Which key does what is the game's to say: a vehicle with no driver input ignores the keys.
TEST_F(VehicleScene, KnowsNoKeysOfItsOwn) {
  VehiclePhysics& car = Car();
  Input::Reset();
  Input::QueueKey(KeyCode::W, true);
  Input::QueueKey(KeyCode::Up, true);
  Input::QueueKey(KeyCode::D, true);
  // Takes in the queued presses, so the keys really count as held while the car is watched.
  Input::BeginFrame(1.0f / 60);
  tw.Advance(1.0f);
  EXPECT_FLOAT_EQ(car.lastInput().throttle, 0.0f);
  EXPECT_FLOAT_EQ(car.lastInput().steer, 0.0f);
  EXPECT_LT(std::fabs(car.speed()), 1.0f);
  Input::Reset();
}

// Devices add up before the one clamp: a driver input of 1.5 (keys and stick together) is
// full lock on its own, and half right with the on-screen left arrow held.
TEST_F(VehicleScene, OnScreenControlsAddToTheDriverInputBeforeTheClamp) {
  VehiclePhysics& car = Car();
  car.driverInput = [] { return VehicleInput{0, 0, 1.5f, true}; };
  tw.Frames(1);
  // With no button on screen yet, 1.5 is simply cut to 1.
  EXPECT_FLOAT_EQ(car.lastInput().steer, 1.0f);
  EXPECT_TRUE(car.lastInput().handbrake);
  GameObject& hud = CreateGameObject("CarControlsHUD");
  auto* left = CreateGameObject("Left", &hud.transform())
                   .AddComponent<VehicleTouchButton>(VehicleControl::Left);
  auto* gas = CreateGameObject("Gas", &hud.transform())
                  .AddComponent<VehicleTouchButton>(VehicleControl::Gas);
  VehiclePhysics::SetMobileInputMode(0);
  PointerEventData press;
  left->OnPointerDown(press);
  gas->OnPointerDown(press);
  tw.Frames(1);
  // 1.5 - 1 = 0.5. Clamping the driver input first would give 1 - 1 = 0 and the car would go
  // straight on.
  EXPECT_FLOAT_EQ(car.lastInput().steer, 0.5f);
  EXPECT_FLOAT_EQ(car.lastInput().throttle, 1.0f);
}

TEST_F(VehicleScene, OnScreenControlsFollowTheMobileInputMode) {
  VehiclePhysics& car = Car();
  GameObject& hud = CreateGameObject("CarControlsHUD");
  auto button = [&](const char* name, VehicleControl role) {
    GameObject& go = CreateGameObject(name, &hud.transform());
    return go.AddComponent<VehicleTouchButton>(role);
  };
  VehicleTouchButton* gas = button("Gas", VehicleControl::Gas);
  VehicleTouchButton* left = button("Left", VehicleControl::Left);
  GameObject& wheelObject = CreateGameObject("SteeringWheel", &hud.transform());
  auto* wheel = wheelObject.AddComponent<VehicleSteeringWheel>();

  // The mode is set after the controls exist, so the call itself has to show and hide them.
  VehiclePhysics::SetMobileInputMode(0);
  EXPECT_TRUE(left->gameObject().activeSelf());
  EXPECT_FALSE(wheelObject.activeSelf());
  PointerEventData press;
  gas->OnPointerDown(press);
  left->OnPointerDown(press);
  tw.Frames(2);
  EXPECT_FLOAT_EQ(car.lastInput().throttle, 1.0f);
  EXPECT_FLOAT_EQ(car.lastInput().steer, -1.0f);

  VehiclePhysics::SetMobileInputMode(2);
  EXPECT_FALSE(left->gameObject().activeSelf());  // hiding it also lets it go
  EXPECT_FALSE(left->pressing);
  EXPECT_TRUE(wheelObject.activeSelf());
  PointerEventData drag;
  drag.position = {500, 300};
  wheel->OnPointerDown(drag);
  // The pointer moves 80 to the right of where it went down and gives half lock; the steering
  // depends on the distance dragged, not on the absolute position.
  drag.position = {580, 300};
  wheel->OnDrag(drag);
  tw.Frames(2);
  EXPECT_NEAR(car.lastInput().steer, 0.5f, 1e-4f);
  wheel->OnPointerUp(drag);
  tw.Advance(0.5f);
  EXPECT_FLOAT_EQ(wheel->steer(), 0.0f);  // sprang back
  gas->Release();
  tw.Frames(1);
  EXPECT_FLOAT_EQ(car.lastInput().throttle, 0.0f);
  VehiclePhysics::SetMobileInputMode(0);
}

TEST(VehicleDeterminism, TheSameDriveEndsBitForBitTheSame) {
  auto drive = [] {
    // The world lives inside the lambda, so each run starts from a new one and nothing is carried
    // over from the first drive to the second.
    testing_support::TestWorld tw;
    tw.world().AddSystem<PhysicsSystem>();
    GameObject& road = CreateGameObject("Road");
    road.transform().SetPosition({0, -0.5f, 0});
    road.AddComponent<BoxCollider>()->SetSize({400, 1, 400});
    GameObject& wall = CreateGameObject("Wall");
    wall.transform().SetPosition({10, 1, 60});
    wall.AddComponent<BoxCollider>()->SetSize({8, 2, 1});
    GameObject& car = CreateGameObject("Car");
    car.AddComponent<Rigidbody>();
    auto* vp = car.AddComponent<VehiclePhysics>();
    // Five inputs of 2 s each mix throttle, braking and steering to both sides, so that a
    // difference in any of these has time to grow into a different final pose.
    const VehicleInput script[] = {
        {1, 0, 0}, {1, 0, 0.6f}, {0, 1, -1}, {1, 0, -0.3f}, {0.5f, 0, 1}};
    for (const VehicleInput& in : script) {
      vp->SetInputOverride(in);
      tw.Advance(2.0f);
    }
    Vector3 p = car.transform().position();
    Quaternion q = car.transform().rotation();
    uint64_t h = 1469598103934665603ull;
    for (float f : {p.x, p.y, p.z, q.x, q.y, q.z, q.w}) {
      uint32_t bits;
      // Copies the float's raw bits, so a difference in the last bit changes the result; comparing
      // values would also take 0 and -0 as equal.
      std::memcpy(&bits, &f, sizeof bits);
      // The order of the values matters, because each is mixed in before the multiplication that
      // carries it through the 64 bits. Unsigned overflow simply wraps.
      h = (h ^ bits) * 1099511628211ull;
    }
    return h;
  };
  uint64_t first = drive();
  EXPECT_EQ(drive(), first);
}

namespace {
// Counts the collisions that begin, by the other object's tag. Looking up a tag that was never met
// inserts it with 0, so the tests can read it without checking first.
class CollisionTally : public Component {
 public:
  std::map<std::string, int> byTag;
  void OnCollisionEnter(Collision& c) override { ++byTag[c.gameObject->tag]; }
};
}  // namespace

TEST_F(VehicleScene, WheelsTouchingSomethingBeginACollisionWithIt) {
  // Lower than the body: only the wheels meet it, and that still counts as hitting it.
  GameObject& strip = CreateGameObject("Spikes");
  strip.tag = "gameover";
  // The strip is 0.2 high and stands on the road, covering z = 39.7 to 40.3.
  strip.transform().SetPosition({0, 0.1f, 40});
  strip.AddComponent<BoxCollider>()->SetSize({6, 0.2f, 0.6f});
  auto* stripLog = strip.AddComponent<CollisionTally>();
  VehiclePhysics& car = Car();
  // The road comes from SetUp without this tag; it is set here so that its touches are counted
  // apart from those of the strip.
  GameObject::Find("Road")->tag = "Road";
  auto* log = car.gameObject().AddComponent<CollisionTally>();
  car.SetInputOverride({0.6f, 0, 0});
  tw.Advance(6.0f);
  // Well past the strip, so both axles have crossed it before the counts are read.
  ASSERT_GT(car.transform().position().z, 50.0f);
  EXPECT_GE(log->byTag["gameover"], 1);
  EXPECT_LE(log->byTag["gameover"], 2);  // the front wheels, then the rear ones
  // Both objects are told of each collision, so the two tallies must agree.
  EXPECT_EQ(stripLog->byTag["Player"], log->byTag["gameover"]);
  EXPECT_EQ(log->byTag["Road"], 1);  // some wheel is on the road all along: one touch
}
