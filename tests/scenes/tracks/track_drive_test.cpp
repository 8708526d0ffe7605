// The track test: the autopilot drives vehicle 0 through every level track, headless, from
// the spawn point to the finish without touching a hazard, inside the real level run.

#include <gtest/gtest.h>

#include <string>

#include "driving/autopilot.h"
#include "driving/autopilot_route.h"
#include "driving/game_master.h"
#include "driving/playercontroller.h"
#include "platform/physics.h"
#include "platform/prefs_store.h"
#include "platform/save_store.h"
#include "progress/data_centre.h"
#include "scenes/tracks/track_prefab.h"
#include "scenes/vehicles/vehicle_models.h"
#include "support/test_world.h"

using namespace engine;
using namespace scenes::tracks;

namespace {

struct TrackCase {
  int mode, level;
};

std::vector<TrackCase> AllTracks() {
  std::vector<TrackCase> all;
  for (int i = 0; i < kMode1Levels; ++i) all.push_back({1, i});
  for (int i = 0; i < kMode2Levels; ++i) all.push_back({2, i});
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

class TrackDrive : public ::testing::TestWithParam<TrackCase> {
 protected:
  void SetUp() override {
    SaveStore::Reset();
    PrefsStore::Reset();
    DataCentre::ResetToInitialValues();
  }
  void TearDown() override { DataCentre::ResetToInitialValues(); }
};

}  // namespace

TEST_P(TrackDrive, AutopilotInVehicleZeroReachesTheFinishCleanly) {
  const TrackCase c = GetParam();
  testing_support::TestWorld tw;
  tw.world().AddSystem<PhysicsSystem>();
  DataCentre::CurrentLevel = c.level;
  DataCentre::CurrentVehicleinSelection = 0;

  GameObject& car = scenes::vehicles::BuildVehicle(0);
  car.AddComponent<playercontroller>();
  auto* watch = car.AddComponent<HazardWatch>();
  car.SetActive(false);
  auto* master = CreateGameObject("GameMaster").AddComponent<GameMaster>();
  master->Cars = {&car};
  int levels = c.mode == 2 ? kMode2Levels : kMode1Levels;
  for (int i = 0; i < levels; ++i) master->LevelTracks.push_back(TrackPrefab(c.mode, i));
  tw.Frames(1);

  ASSERT_EQ(GameObject::FindGameObjectsWithTag("SpawnPoint").size(), 1u);
  ASSERT_EQ(GameObject::FindGameObjectsWithTag("Finish").size(), 1u);
  auto* route = FindObjectOfType<AutopilotRoute>();
  ASSERT_NE(route, nullptr);
  car.AddComponent<Autopilot>()->SetRoute(*route);

  const float limit = EstimatedCleanTime(GenerateTrack(c.mode, c.level), 100.0f / 3.6f) * 1.6f + 20;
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

INSTANTIATE_TEST_SUITE_P(AllLevels, TrackDrive, ::testing::ValuesIn(AllTracks()),
                         [](const ::testing::TestParamInfo<TrackCase>& info) {
                           return "Mode" + std::to_string(info.param.mode) + "Level" +
                                  std::to_string(info.param.level);
                         });
