/*
 * Builds each vehicle model and drives it on a large flat box in a test world, checking its parts,
 * tuning, speed, balance and braking. A driving test spawns a model, feeds it fixed inputs for a
 * number of frames, then destroys it before the next one takes the same place. Tilt is tracked as
 * the lowest value seen over all the phases of a run.
 */
#include "scenes/vehicles/vehicle_models.h"

#include <gtest/gtest.h>

#include <set>

#include "platform/physics.h"
#include "support/test_world.h"

using namespace engine;
using scenes::vehicles::BuildVehicle;
using scenes::vehicles::kVehicleCount;
using scenes::vehicles::TuningFor;
using testing_support::WorldTest;

namespace {

// The nitro top speeds of the progress record, by vehicle.
constexpr float kNitroTop[kVehicleCount] = {180, 185, 190, 195, 200, 205, 210, 210, 210, 210};

class VehicleModels : public WorldTest {
 protected:
  void SetUp() override {
    tw.world().AddSystem<PhysicsSystem>();
    GameObject& road = CreateGameObject("Road");
    // The box is 1 high, so centring it at -0.5 puts its top at y = 0, the height at which Spawn
    // places the cars.
    road.transform().SetPosition({0, -0.5f, 0});
    road.AddComponent<BoxCollider>()->SetSize({3000, 1, 3000});
  }
  VehiclePhysics& Spawn(int index) {
    GameObject& car = BuildVehicle(index);
    // The road spans z from -1500 to 1500. Starting at -1200 leaves 2700 m ahead for the long
    // full-throttle runs.
    car.transform().SetPosition({0, 0, -1200});
    // Models are built kinematic and would ignore forces, so the body is released once it is in
    // place.
    car.GetComponent<Rigidbody>()->SetKinematic(false);
    return *car.GetComponent<VehiclePhysics>();
  }
  // Drives for `seconds`; returns the lowest body up-component seen.
  float Drive(VehiclePhysics& v, VehicleInput in, float seconds) {
    // The override is not cleared at the end, so the last input stays in force until another one
    // replaces it.
    v.SetInputOverride(in);
    float minUp = 1;
    // One frame counts as 1/60 s: 0.5 s is 30 frames, 14 s is 840.
    for (int i = 0; i < int(seconds * 60); ++i) {
      tw.Frames(1);
      // 1 when level, 0 when lying on a side, negative when upside down.
      minUp = std::min(minUp, v.transform().up().y);
    }
    return minUp;
  }
};

}  // namespace

TEST_F(VehicleModels, EveryModelIsADistinctDrivableVehicle) {
  std::set<std::string> names;
  std::set<float> masses;
  for (int i = 0; i < kVehicleCount; ++i) {
    GameObject& car = BuildVehicle(i);
    EXPECT_EQ(car.name, "Vehicle_0" + std::to_string(i));
    EXPECT_EQ(car.tag, "Player");
    auto* vp = car.GetComponent<VehiclePhysics>();
    ASSERT_NE(vp, nullptr);
    EXPECT_TRUE(car.GetComponent<Rigidbody>()->isKinematic());
    EXPECT_EQ(vp->wheelVisuals.size(), vp->tuning.wheels.size());
    EXPECT_GE(vp->tuning.wheels.size(), 4u);
    EXPECT_EQ(vp->brakeLights.size(), 2u);
    EXPECT_EQ(vp->reverseLights.size(), 2u);
    EXPECT_NE(car.transform().Find("Wheel_FL"), nullptr);
    EXPECT_NE(car.transform().Find("BrakeLight_R"), nullptr);
    // Sets drop duplicates, so their sizes equal the vehicle count only if no two models share a
    // name or a mass.
    names.insert(scenes::vehicles::VehicleName(i));
    masses.insert(vp->tuning.mass);
  }
  EXPECT_EQ(names.size(), size_t(kVehicleCount));
  EXPECT_EQ(masses.size(), size_t(kVehicleCount));
  // The progress record's initial top speeds and torques.
  EXPECT_FLOAT_EQ(TuningFor(0).topSpeed, 100);
  EXPECT_FLOAT_EQ(TuningFor(9).topSpeed, 115);
  EXPECT_FLOAT_EQ(TuningFor(5).engineTorque, 25000);
  EXPECT_FLOAT_EQ(TuningFor(6).engineTorque, 22000);
}

TEST_F(VehicleModels, AnIndexOutOfRangeBuildsTheFirstModel) {
  GameObject& car = BuildVehicle(12);
  EXPECT_EQ(car.name, "Vehicle_00");
  EXPECT_TRUE(tw.log().Contains("out of range"));
  // With the last argument false the model is for show only and gets neither a body nor vehicle
  // physics.
  GameObject& shown = BuildVehicle(3, nullptr, false);
  EXPECT_EQ(shown.GetComponent<VehiclePhysics>(), nullptr);
  EXPECT_EQ(shown.GetComponent<Rigidbody>(), nullptr);
}

TEST_F(VehicleModels, EveryModelReachesItsTopSpeedAndStaysUprightInHardTurns) {
  for (int i = 0; i < kVehicleCount; ++i) {
    VehiclePhysics& v = Spawn(i);
    // Half a second without input lets the suspension settle before the grounded wheels are
    // counted.
    float minUp = Drive(v, {}, 0.5f);
    EXPECT_GE(v.groundedWheels(), 4) << i;
    minUp = std::min(minUp, Drive(v, {1, 0, 0}, 14));
    EXPECT_NEAR(v.speed(), v.topSpeed(), v.topSpeed() * 0.06f) << i;
    // The input is throttle, brake, steering; both directions are tried, as a model may tip to one
    // side only.
    minUp = std::min(minUp, Drive(v, {1, 0, 1}, 3));
    minUp = std::min(minUp, Drive(v, {1, 0, -1}, 3));
    // Nitro: the boosted torque and the vehicle's nitro top speed, then the same turns.
    v.SetEngineTorque(25000);
    v.SetTopSpeed(kNitroTop[i]);
    minUp = std::min(minUp, Drive(v, {1, 0, 0}, 5.9f));
    // The boost is too short to reach the nitro top speed, so three quarters will do: 135 for a
    // top of 180.
    EXPECT_GT(v.speed(), kNitroTop[i] * 0.75f) << i;
    minUp = std::min(minUp, Drive(v, {1, 0, 1}, 2));
    minUp = std::min(minUp, Drive(v, {1, 0, -1}, 2));
    minUp = std::min(minUp, Drive(v, {0, 1, 1}, 2));
    // An up component of 0.8 is a tilt of about 37 degrees.
    EXPECT_GT(minUp, 0.8f) << "vehicle " << i << " tipped";
    Destroy(&v.gameObject());
    tw.Frames(1);
  }
}

TEST_F(VehicleModels, BrakesStopEveryModelQuickly) {
  for (int i = 0; i < kVehicleCount; ++i) {
    VehiclePhysics& v = Spawn(i);
    Drive(v, {1, 0, 0}, 8);
    float from = v.speed();
    int frames = 0;
    v.SetInputOverride({0, 1, 0});
    // The cap of 600 frames, 10 s, turns a vehicle that never stops into a failed check and not an
    // endless loop.
    while (v.speed() > 1.0f && frames < 600) {
      tw.Frames(1);
      ++frames;
    }
    // 100-115 km/h to a standstill in under 3.5 s, buses included.
    EXPECT_LT(frames / 60.0f, 3.5f) << i << " from " << from;
    Destroy(&v.gameObject());
    tw.Frames(1);
  }
}
