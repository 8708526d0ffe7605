#include <gtest/gtest.h>

#include "driving/autopilot.h"
#include "platform/physics.h"
#include "scenes/tracks/track_prefab.h"
#include "scenes/vehicles/vehicle_models.h"
#include "support/test_world.h"

using namespace engine;

namespace {

// Stands in for the game's vehicle component: the finish ends the run, checkpoints vanish
// when touched, hazards are remembered.
class RunWatch : public Component {
 public:
  bool finished = false;
  std::string hazard;
  void OnTriggerEnter(Collider& other) override {
    if (!other.gameObject().CompareTag("Finish")) return;
    finished = true;
    gameObject().GetComponent<VehiclePhysics>()->KillEngine();
  }
  void OnCollisionEnter(Collision& c) override {
    if (c.gameObject->CompareTag("checkpoint")) c.gameObject->SetActive(false);
    if (c.gameObject->CompareTag("gameover") && hazard.empty()) hazard = c.gameObject->name;
  }
};

}  // namespace

// Every model on the steepest, fastest generated tracks: slopes, crests, kickers and jumps
// at speed, with the autopilot on the track's own line. Catches bodies that snag on road
// meshes and suspensions that cannot follow the road.
TEST(VehicleTracks, EveryModelFinishesTheHardTracksWithoutAHazard) {
  const std::pair<int, int> tracks[] = {{1, 100}, {1, 109}, {2, 15}, {2, 29}};
  for (auto [mode, level] : tracks) {
    scenes::tracks::TrackLayout layout = scenes::tracks::GenerateTrack(mode, level);
    std::vector<AutopilotWaypoint> line;
    for (const auto& w : layout.waypoints) line.push_back({w.position, w.speed});
    for (int v = 0; v < scenes::vehicles::kVehicleCount; ++v) {
      testing_support::TestWorld tw;
      tw.world().AddSystem<PhysicsSystem>();
      scenes::tracks::BuildLayout(layout, "Track");
      GameObject& car = scenes::vehicles::BuildVehicle(v);
      car.transform().SetPositionAndRotation(layout.spawn.position,
                                             Quaternion::Euler(0, layout.spawn.heading, 0));
      car.GetComponent<Rigidbody>()->SetKinematic(false);
      auto* watch = car.AddComponent<RunWatch>();
      car.AddComponent<Autopilot>()->SetWaypoints(line);
      for (int f = 0; f < 60 * 150 && !watch->finished && watch->hazard.empty(); ++f) tw.Frames(1);
      EXPECT_TRUE(watch->finished) << "vehicle " << v << " on track " << mode << ":" << level
                                   << " hazard '" << watch->hazard << "'";
    }
  }
}
