// The track test: the autopilot drives vehicle 0 through every level track, headless, from
// the spawn point to the finish without touching a hazard, inside the real level run; and
// every other vehicle through three of the hardest tracks.

#include <gtest/gtest.h>

#include <string>

#include "driving/autopilot.h"
#include "driving/autopilot_route.h"
#include "driving/game_master.h"
#include "driving/playercontroller.h"
#include "platform/physics.h"
#include "progress/data_centre.h"
#include "scenes/tracks/track_prefab.h"
#include "scenes/vehicles/vehicle_models.h"
#include "support/test_world.h"

using namespace engine;
using namespace scenes::tracks;

namespace {

struct TrackCase {
  int mode, level;
  int vehicle = 0;
};

std::vector<TrackCase> AllTracks() {
  std::vector<TrackCase> all;
  for (int i = 0; i < kMode1Levels; ++i) all.push_back({1, i});
  for (int i = 0; i < kMode2Levels; ++i) all.push_back({2, i});
  return all;
}

// Every other vehicle, cars and buses, on a few of the hardest tracks.
std::vector<TrackCase> EveryVehicleOnHardTracks() {
  std::vector<TrackCase> all;
  for (int v = 1; v < scenes::vehicles::kVehicleCount; ++v)
    for (TrackCase t : {TrackCase{1, 60}, TrackCase{1, 109}, TrackCase{2, 29}})
      all.push_back({t.mode, t.level, v});
  return all;
}

// Remembers the first hazard the vehicle touches.
class HazardWatch : public Component {
 public:
  std::string first;
  void OnCollisionEnter(Collision& c) override {
    if (first.empty() && c.gameObject && c.gameObject->CompareTag("gameover"))
      first = c.gameObject->name;
  }
};

// Each case's test world starts the engine and the game afresh.
class TrackDrive : public ::testing::TestWithParam<TrackCase> {};

}  // namespace

TEST_P(TrackDrive, AutopilotReachesTheFinishCleanly) {
  const TrackCase c = GetParam();
  testing_support::TestWorld tw;
  tw.world().AddSystem<PhysicsSystem>();
  DataCentre::CurrentLevel = c.level;
  DataCentre::CurrentVehicleinSelection = c.vehicle;
  DataCentre::VehicleUnlocked[size_t(c.vehicle)] = true;  // a run drives only what is owned

  GameObject& car = scenes::vehicles::BuildVehicle(c.vehicle);
  car.AddComponent<playercontroller>();
  auto* watch = car.AddComponent<HazardWatch>();
  car.SetActive(false);
  auto* master = CreateGameObject("GameMaster").AddComponent<GameMaster>();
  master->Cars.resize(size_t(c.vehicle) + 1);
  master->Cars[size_t(c.vehicle)] = &car;
  int levels = c.mode == 2 ? kMode2Levels : kMode1Levels;
  for (int i = 0; i < levels; ++i) master->LevelTracks.push_back(TrackPrefab(c.mode, i));
  tw.Frames(1);

  ASSERT_EQ(GameObject::FindGameObjectsWithTag("SpawnPoint").size(), 1u);
  ASSERT_EQ(GameObject::FindGameObjectsWithTag("Finish").size(), 1u);
  auto* route = FindObjectOfType<AutopilotRoute>();
  ASSERT_NE(route, nullptr);
  car.AddComponent<Autopilot>()->SetRoute(*route);

  // Buses are slower than the first car: their time allowance follows their own top speed.
  const float top = scenes::vehicles::TuningFor(c.vehicle).topSpeed / 3.6f;
  const float limit = EstimatedCleanTime(GenerateTrack(c.mode, c.level), top) * 1.6f + 20;
  int frames = 0;
  while (!master->isLevelComplete && !master->isFail && frames < int(limit * 60)) {
    tw.Frames(1);
    ++frames;
  }
  EXPECT_TRUE(master->isLevelComplete)
      << "stopped after " << frames / 60.0f << " s at " << car.transform().position().x << ", "
      << car.transform().position().y << ", " << car.transform().position().z;
  EXPECT_FALSE(master->isFail) << "hit " << watch->first;
  EXPECT_EQ(watch->first, "");
}

std::string CaseName(const ::testing::TestParamInfo<TrackCase>& info) {
  std::string name =
      "Mode" + std::to_string(info.param.mode) + "Level" + std::to_string(info.param.level);
  if (info.param.vehicle != 0) name += "Vehicle" + std::to_string(info.param.vehicle);
  return name;
}

INSTANTIATE_TEST_SUITE_P(AllLevels, TrackDrive, ::testing::ValuesIn(AllTracks()), CaseName);
INSTANTIATE_TEST_SUITE_P(AllVehicles, TrackDrive, ::testing::ValuesIn(EveryVehicleOnHardTracks()),
                         CaseName);
