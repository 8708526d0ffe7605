/*
 * Drives vehicles under simulated physics and checks how the autopilot handles a line of
 * waypoints: staying near it, slowing for a bend, waiting while parked and backing off a wall. The
 * helpers build a course and measure the distance to it; the fixture supplies the ground, and its
 * tests step the world and read speed and position back. A vehicle must be switched from kinematic
 * to dynamic before it can drive. The last two tests cover the autoplay system, which puts the
 * autopilot on a vehicle and goes from the main menu into the first level.
 */
#include "driving/autopilot.h"

#include <gtest/gtest.h>

#include <cmath>

#include "driving/autoplay_driver.h"
#include "platform/physics.h"
#include "progress/data_centre.h"
#include "scenes/vehicles/vehicle_models.h"
#include "support/test_world.h"

using namespace engine;
using testing_support::WorldTest;

namespace {

// A straight, a right-hand bend of `radius` metres at `bendSpeed`, and a straight.
std::vector<AutopilotWaypoint> Course(float radius, float bendSpeed, float turnDegrees) {
  std::vector<AutopilotWaypoint> w;
  // Speed 0 marks a straight; the bend test below takes waypoints above 0 as the bend. These
  // points stop at z = 76, so the bend's first one, at (0, 0, 80), keeps the 4 m spacing.
  for (float z = 0; z < 80; z += 4) w.push_back({{0, 0, z}, 0});
  Vector3 centre{radius, 0, 80};
  for (float a = 0; a <= turnDegrees; a += 6) {
    float r = a * kDeg2Rad;
    w.push_back({centre + Vector3{-radius * std::cos(r), 0, radius * std::sin(r)}, bendSpeed});
  }
  // The last bend point lands on this exit when turnDegrees is a multiple of 6, as 90 and 150 are.
  // With radius 30 and 90 degrees the exit is (30, 0, 110) and dir is (1, 0, 0); starting at s = 4
  // avoids a doubled point.
  float end = turnDegrees * kDeg2Rad;
  Vector3 exit = centre + Vector3{-radius * std::cos(end), 0, radius * std::sin(end)};
  Vector3 dir{std::sin(end), 0, std::cos(end)};
  for (float s = 4; s < 100; s += 4) w.push_back({exit + dir * s, 0});
  return w;
}

// Takes the smallest horizontal distance over all segments; height is dropped so that a body
// riding above the ground is not counted as off the line. Fewer than two waypoints give 1e9.
float DistanceToLine(const std::vector<AutopilotWaypoint>& w, Vector3 p) {
  float best = 1e9f;
  for (size_t i = 0; i + 1 < w.size(); ++i) {
    Vector3 a = w[i].position, b = w[i + 1].position;
    Vector3 ab = b - a, ap = p - a;
    ab.y = ap.y = 0;
    // The clamp keeps the nearest point inside the segment, and the 1e-6 floor avoids a division
    // by zero when two waypoints coincide.
    float t = std::clamp(Vector3::Dot(ap, ab) / std::max(ab.SqrMagnitude(), 1e-6f), 0.0f, 1.0f);
    best = std::min(best, (ap - ab * t).Magnitude());
  }
  return best;
}

class AutopilotDrive : public WorldTest {
 protected:
  void SetUp() override {
    tw.world().AddSystem<PhysicsSystem>();
    GameObject& ground = CreateGameObject("Ground");
    ground.transform().SetPosition({0, -0.5f, 0});
    ground.AddComponent<BoxCollider>()->SetSize({1000, 1, 1000});
  }
};

}  // namespace

TEST_F(AutopilotDrive, FollowsTheLineAndHoldsTheBendSpeed) {
  struct Case {
    int vehicle;
    float radius, speed, turn;
  };
  for (Case c : {Case{0, 30, 14, 90}, Case{5, 22, 11, 150}, Case{9, 35, 13, 90}}) {
    GameObject& car = scenes::vehicles::BuildVehicle(c.vehicle);
    car.GetComponent<Rigidbody>()->SetKinematic(false);
    auto* pilot = car.AddComponent<Autopilot>();
    auto line = Course(c.radius, c.speed, c.turn);
    pilot->SetWaypoints(line);
    auto* vp = car.GetComponent<VehiclePhysics>();
    float worst = 0, bendTop = 0;
    // The cap of 40 s at 60 frames a second ends the loop for a vehicle that never arrives;
    // reachedEnd then fails below.
    for (int i = 0; i < 60 * 40 && !pilot->reachedEnd(); ++i) {
      tw.Frames(1);
      Vector3 p = car.transform().position();
      worst = std::max(worst, DistanceToLine(line, p));
      int at = pilot->progress();
      // speed() is in km/h and waypoint speeds are in m/s. A 14 m/s bend must peak between 8.4 and
      // 16.8, so crawling round fails as well as rushing.
      if (line[size_t(at)].speed > 0) bendTop = std::max(bendTop, vp->speed() / 3.6f);
    }
    EXPECT_TRUE(pilot->reachedEnd()) << c.vehicle;
    EXPECT_LT(worst, 2.5f) << c.vehicle;
    EXPECT_LT(bendTop, c.speed * 1.2f) << c.vehicle;
    EXPECT_GT(bendTop, c.speed * 0.6f) << c.vehicle;
    Destroy(&car);
    tw.Frames(1);
  }
}

TEST_F(AutopilotDrive, WaitsWhileParkedAndStopsWhenTheEngineIsKilled) {
  GameObject& car = scenes::vehicles::BuildVehicle(2);
  auto* pilot = car.AddComponent<Autopilot>();
  pilot->SetWaypoints(Course(30, 14, 90));
  auto* vp = car.GetComponent<VehiclePhysics>();
  tw.Advance(4.0f);  // kinematic: no stuck-and-reverse while waiting for the start
  car.GetComponent<Rigidbody>()->SetKinematic(false);
  tw.Advance(3.0f);
  EXPECT_GT(vp->speed(), 20.0f);
  vp->KillEngine();
  tw.Frames(2);
  EXPECT_FLOAT_EQ(vp->lastInput().throttle, 0.0f);
  // This removes the pilot component and keeps the vehicle, which must then be free of the pilot's
  // input override.
  Destroy(pilot);
  tw.Frames(1);
  EXPECT_FALSE(vp->hasInputOverride());
}

TEST_F(AutopilotDrive, BacksOffWhenPinnedAgainstAWall) {
  GameObject& wall = CreateGameObject("Wall");
  // The wall is 1 m thick, so its near face is at z = 11.5, across a route that runs straight on
  // to z = 80.
  wall.transform().SetPosition({0, 1.5f, 12});
  wall.AddComponent<BoxCollider>()->SetSize({20, 3, 1});
  GameObject& car = scenes::vehicles::BuildVehicle(0);
  car.GetComponent<Rigidbody>()->SetKinematic(false);
  auto* pilot = car.AddComponent<Autopilot>();
  pilot->SetWaypoints({{{0, 0, 0}, 0}, {{0, 0, 40}, 0}, {{0, 0, 80}, 0}});
  // Latched during the run, because the vehicle may be going forward again by the last frame.
  bool reversed = false;
  for (int i = 0; i < 60 * 8; ++i) {
    tw.Frames(1);
    if (car.GetComponent<VehiclePhysics>()->speed() < -3.0f) reversed = true;
  }
  EXPECT_TRUE(reversed);
}

TEST_F(AutopilotDrive, AutoplayHandsThePlayersVehicleToTheAutopilot) {
  tw.world().AddSystem<AutoplayDriver>();
  GameObject& car = scenes::vehicles::BuildVehicle(4);
  car.GetComponent<Rigidbody>()->SetKinematic(false);
  tw.Frames(5);
  EXPECT_EQ(car.GetComponent<Autopilot>(), nullptr);  // no route yet
  GameObject& track = CreateGameObject("Track");
  track.transform().SetPosition({0, 0, 10});
  auto* route = track.AddComponent<AutopilotRoute>();
  for (float z = 0; z < 200; z += 5) route->waypoints.push_back({{0, 0, z}, 15});
  tw.Advance(6.0f);
  ASSERT_NE(car.GetComponent<Autopilot>(), nullptr);
  EXPECT_GT(car.transform().position().z, 40.0f);
  EXPECT_NEAR(car.GetComponent<VehiclePhysics>()->speed(), 15 * 3.6f, 6.0f);
}

TEST(Autoplay, StartsTheFirstLevelOnceTheMainMenuIsUp) {
  testing_support::TestWorld tw;
  tw.world().AddSystem<AutoplayDriver>();
  tw.AddScene("MainMenu", [] { CreateGameObject("MainMenuController"); });
  tw.AddScene("GamePlay01", [] { CreateGameObject("GameMaster"); });
  // Non-zero values to start from, so that the zeros expected below prove a reset.
  DataCentre::CurrentLevel = 7;
  DataCentre::CurrentVehicleinSelection = 4;
  tw.world().LoadFirstScene("MainMenu");
  tw.Frames(2);
  EXPECT_EQ(SceneManager::GetActiveSceneName(), "GamePlay01");
  EXPECT_EQ(DataCentre::CurrentLevel, 0);
  EXPECT_EQ(DataCentre::CurrentVehicleinSelection, 0);
  EXPECT_EQ(DataCentre::EnvID, 1);
  SceneManager::LoadScene("MainMenu");
  tw.Frames(2);
  EXPECT_EQ(SceneManager::GetActiveSceneName(), "MainMenu");  // only the first time
}
