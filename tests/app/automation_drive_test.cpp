/*
 * Runs `drive` script lines against a small physics level: a ground box, an optional autopilot
 * route, a finish trigger and one vehicle. `Run` loads the scene, builds a Runner whose frame
 * callback advances the world by one frame, registers the drive commands and returns the runner's
 * result. The tests expect 0 for a script that passes, 1 for a step that fails while running and 2
 * for a line rejected as malformed. Messages go to `out`, which holds the text of the latest run
 * only.
 */
#include <gtest/gtest.h>

#include <sstream>

#include "app/automation/runner.h"
#include "driving/autopilot_route.h"
#include "platform/physics.h"
#include "scenes/vehicles/vehicle_models.h"
#include "support/test_world.h"

using namespace engine;
using automation::Runner;
using testing_support::WorldTest;

namespace automation {
void RegisterDrive(Runner& runner);
}

namespace {

// Ends the run at the finish the way the game's vehicle component does.
class FinishLine : public Component {
 public:
  void OnTriggerEnter(Collider& other) override {
    // The trigger can report other colliders too, so only an object carrying VehiclePhysics is
    // acted on. Stopping its engine is what the tests read as the end of the run.
    if (auto* v = other.gameObject().GetComponent<VehiclePhysics>()) v->KillEngine();
  }
};

class DriveCommands : public WorldTest {
 protected:
  void SetUp() override {
    tw.world().AddSystem<PhysicsSystem>();
    // The builder runs when the scene is loaded, not here, so it sees the value `withRoute` has at
    // the time of `Run`.
    tw.AddScene("Level", [this] {
      GameObject& ground = CreateGameObject("Ground");
      // The box is 1 high and centred at -0.5, so its top lies at y = 0. Along z it reaches from
      // -100 to 300, well past the finish.
      ground.transform().SetPosition({0, -0.5f, 100});
      ground.AddComponent<BoxCollider>()->SetSize({200, 1, 400});
      if (withRoute) {
        GameObject& track = CreateGameObject("Track");
        auto* route = track.AddComponent<AutopilotRoute>();
        // Lays 41 waypoints, 5 apart in z, drifting right by 0.1 per unit. At z = 150 the route is
        // at x = 15, the middle of the finish box, and it goes on to z = 200 so that it does not
        // end before the finish.
        for (float z = 0; z <= 200; z += 5) route->waypoints.push_back({{z * 0.1f, 0, z}, 0});
      }
      GameObject& finish = CreateGameObject("Finish");
      finish.tag = "Finish";
      finish.transform().SetPosition({15, 1.5f, 150});
      auto* box = finish.AddComponent<BoxCollider>();
      box->SetSize({20, 3, 4});
      // As a trigger the box reports the car without blocking it. It spans x 5 to 25 and z 148 to
      // 152.
      box->SetTrigger(true);
      finish.AddComponent<FinishLine>();
      GameObject& car = scenes::vehicles::BuildVehicle(1);
      // A kinematic body ignores forces, so the car could not be driven without this.
      car.GetComponent<Rigidbody>()->SetKinematic(false);
    });
  }
  // Loads the scene on each call, so look up the car again with `Car()` after every run instead of
  // keeping a pointer from an earlier one.
  int Run(const std::string& script) {
    tw.world().LoadFirstScene();
    out.str("");
    Runner runner([this] { tw.Frames(1); }, out);
    automation::RegisterDrive(runner);
    return runner.RunText(script);
  }
  VehiclePhysics* Car() { return FindObjectOfType<VehiclePhysics>(); }
  // Set this before calling `Run`; changing it afterwards has no effect on the scene already
  // built.
  bool withRoute = true;
  std::ostringstream out;
};

}  // namespace

TEST_F(DriveCommands, AutopilotDrivesToTheEndOfTheRun) {
  EXPECT_EQ(Run("drive autopilot within 60\n"), 0) << out.str();
  ASSERT_NE(Car(), nullptr);
  EXPECT_FALSE(Car()->engineRunning());
  // The finish box begins at z = 148 and the engine is stopped on first contact, so the car's own
  // position is still a few units short of that.
  EXPECT_GT(Car()->transform().position().z, 142.0f);  // the nose is in the finish
  EXPECT_FALSE(Car()->hasInputOverride());             // handed back after the run
}

TEST_F(DriveCommands, AutopilotFailsWhenTheRunDoesNotEnd) {
  // The line is well formed but two seconds are too few to reach the finish, so the result is 1,
  // not 2.
  EXPECT_EQ(Run("drive autopilot within 2\n"), 1);
  EXPECT_NE(out.str().find("the run had not ended after 2 s"), std::string::npos) << out.str();
}

TEST_F(DriveCommands, AutopilotWaitsForTheVehicleToBePlaced) {
  EXPECT_EQ(Run("drive throttle 0 steer 0 brake 0 for 0\n"), 0);  // loads the scene
  GameObject* car = &Car()->gameObject();
  car->SetActive(false);
  struct Placer : Component {
    Ref<GameObject> car;
    int frames = 0;
    void Update() override {
      // Brings the car back once, on the 90th update, about 1.5 s into the run at 60 frames a
      // second. Until then the autopilot step has to keep waiting instead of failing.
      if (++frames == 90 && car) car->SetActive(true);
    }
  };
  CreateGameObject("GameMaster").AddComponent<Placer>()->car = car;
  out.str("");
  // The runner is built by hand because `Run` would load the scene again and lose both the
  // deactivated car and the Placer.
  Runner runner([this] { tw.Frames(1); }, out);
  automation::RegisterDrive(runner);
  EXPECT_EQ(runner.RunText("drive autopilot within 60\n"), 0) << out.str();
  EXPECT_FALSE(car->GetComponent<VehiclePhysics>()->engineRunning());
}

TEST_F(DriveCommands, AutopilotNeedsARoute) {
  withRoute = false;
  EXPECT_EQ(Run("drive autopilot within 3\n"), 1);
  EXPECT_NE(out.str().find("no autopilot route"), std::string::npos) << out.str();
}

TEST_F(DriveCommands, FixedInputsDriveForTheGivenTime) {
  EXPECT_EQ(Run("drive throttle 1 steer 0.5 brake 0 for 3\n"), 0) << out.str();
  VehiclePhysics* car = Car();
  ASSERT_NE(car, nullptr);
  EXPECT_GT(car->transform().position().x, 1.0f);  // steered right
  EXPECT_GT(car->speed(), 30.0f);
  EXPECT_FALSE(car->hasInputOverride());
  EXPECT_EQ(Run("drive throttle 0 steer 0 brake 1 for 4\n"), 0);
  // Taking the absolute value makes the limit hold for a car rolling backwards as well.
  EXPECT_LT(std::fabs(Car()->speed()), 35.0f);
}

TEST_F(DriveCommands, TheHandbrakeWordPullsTheHandbrake) {
  EXPECT_EQ(Run("drive throttle 1 steer 0 brake 0 for 2\n"), 0) << out.str();
  ASSERT_NE(Car(), nullptr);
  // `lastInput()` is read after the drive has ended, so it shows whether the word in the script
  // reached the vehicle.
  EXPECT_FALSE(Car()->lastInput().handbrake);
  float before = Car()->speed();
  EXPECT_EQ(Run("drive throttle 0 steer 0 brake 0 handbrake for 0.5\n"), 0) << out.str();
  EXPECT_TRUE(Car()->lastInput().handbrake);
  EXPECT_LT(Car()->speed(), before);
}

TEST_F(DriveCommands, MalformedLinesAreRejectedBeforeRunning) {
  for (const char* bad :
       {"drive\n", "drive autopilot within\n", "drive throttle 2 steer 0 brake 0 for 1\n",
        "drive throttle 1 steer 0 brake 0\n", "drive throttle 1 steer x brake 0 for 1\n",
        "drive throttle 1 steer 0 brake 0 for 1 handbrake\n",
        "drive throttle 1 steer 0 brake 0 \"handbrake\" for 1\n",
        "drive throttle 1 steer 0 brake 0 handbrake handbrake for 1\n"}) {
    // Result 2 sets a rejected line apart from a failed drive. The cases include an input outside
    // -1..1, a missing duration, and `handbrake` quoted, repeated or placed after the duration.
    EXPECT_EQ(Run(bad), 2) << bad;
  }
  // Seconds a step cannot hold: an endless drive, or one rounded from infinity.
  const std::pair<const char*, const char*> times[] = {
      {"drive autopilot within 1e300", "within takes seconds from 0 to 86400"},
      {"drive autopilot within 86401", "within takes seconds from 0 to 86400"},
      {"drive autopilot within -1", "within takes seconds"},
      {"drive autopilot within nan", "within takes seconds"},
      {"drive autopilot within \"5\"", "within takes seconds"},
      {"drive throttle 1 steer 0 brake 0 for 1e300", "(inputs -1..1, 0 to 86400 s)"},
      {"drive throttle 1 steer 0 brake 0 for inf", "(inputs -1..1, 0 to 86400 s)"},
      {"drive throttle 1 steer 0 brake 0 for -1", "(inputs -1..1, 0 to 86400 s)"},
      {"drive throttle 1e300 steer 0 brake 0 for 1", "(inputs -1..1, 0 to 86400 s)"},
      {"drive throttle nan steer 0 brake 0 for 1", "(inputs -1..1, 0 to 86400 s)"},
  };
  for (auto [line, message] : times) {
    EXPECT_EQ(Run(std::string(line) + "\n"), 2) << line;
    // The message must quote the line as written, without the line break added for the run,
    // followed by the reason.
    EXPECT_NE(out.str().find(std::string("error line 1: ") + line + " — "), std::string::npos)
        << out.str();
    EXPECT_NE(out.str().find(message), std::string::npos) << out.str();
  }
}
