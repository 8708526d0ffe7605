// Pinned results: the hash of every track layout and of one scripted drive, written down as
// numbers. The other determinism tests compare two runs of the same binary; these catch a
// layout or a drive that changes between commits or compilers. When a change is meant to move
// them (a new hazard kind, a tuned vehicle), update the numbers in the same commit and say why.

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <cstring>

#include "driving/autopilot.h"
#include "driving/autopilot_route.h"
#include "driving/game_master.h"
#include "driving/playercontroller.h"
#include "platform/physics.h"
#include "platform/prefs_store.h"
#include "platform/save_store.h"
#include "progress/data_centre.h"
#include "scenes/tracks/track_layout.h"
#include "scenes/tracks/track_prefab.h"
#include "scenes/vehicles/vehicle_models.h"
#include "support/test_world.h"

using namespace engine;
using namespace scenes::tracks;

namespace {

constexpr uint64_t kAllLayoutsHash = 0x06850bcc500800deull;
constexpr uint64_t kScriptedDriveHash = 0xc80c6b0a96b04232ull;

uint64_t Fold(uint64_t h, uint64_t v) {
  for (int i = 0; i < 8; ++i) {
    h ^= (v >> (8 * i)) & 0xff;
    h *= 1099511628211ull;
  }
  return h;
}

uint64_t FoldFloat(uint64_t h, float f) {
  uint32_t bits;
  std::memcpy(&bits, &f, sizeof bits);
  return Fold(h, bits);
}

std::string Hex(uint64_t v) {
  char text[32];
  std::snprintf(text, sizeof text, "0x%016llxull", static_cast<unsigned long long>(v));
  return text;
}

}  // namespace

TEST(DeterminismPin, EveryTrackLayout) {
  uint64_t h = 1469598103934665603ull;
  for (int i = 0; i < kMode1Levels; ++i) h = Fold(h, LayoutHash(GenerateTrack(1, i)));
  for (int i = 0; i < kMode2Levels; ++i) h = Fold(h, LayoutHash(GenerateTrack(2, i)));
  h = Fold(h, LayoutHash(GenerateFreeRoam()));
  EXPECT_EQ(h, kAllLayoutsHash) << "all layouts now hash to " << Hex(h);
}

// The autopilot drives vehicle 0 through the first level inside the real level run; the hash
// covers where the car is every second and the frame the run ended on.
TEST(DeterminismPin, ScriptedDriveOfTheFirstLevel) {
  SaveStore::Reset();
  PrefsStore::Reset();
  DataCentre::ResetToInitialValues();
  uint64_t h = 1469598103934665603ull;
  {
    testing_support::TestWorld tw;
    tw.world().AddSystem<PhysicsSystem>();
    DataCentre::CurrentLevel = 0;
    GameObject& car = scenes::vehicles::BuildVehicle(0);
    car.AddComponent<playercontroller>();
    car.SetActive(false);
    auto* master = CreateGameObject("GameMaster").AddComponent<GameMaster>();
    master->Cars.resize(1);
    master->Cars[0] = &car;
    for (int i = 0; i < kMode1Levels; ++i) master->LevelTracks.push_back(TrackPrefab(1, i));
    tw.Frames(1);
    auto* route = FindObjectOfType<AutopilotRoute>();
    ASSERT_NE(route, nullptr);
    car.AddComponent<Autopilot>()->SetRoute(*route);
    int frame = 0;
    for (; frame < 60 * 120 && !master->isLevelComplete && !master->isFail; ++frame) {
      tw.Frames(1);
      if (frame % 60 == 0) {
        Vector3 p = car.transform().position();
        Quaternion q = car.transform().rotation();
        for (float f : {p.x, p.y, p.z, q.x, q.y, q.z, q.w}) h = FoldFloat(h, f);
      }
    }
    EXPECT_TRUE(master->isLevelComplete);
    h = Fold(h, uint64_t(frame));
  }
  DataCentre::ResetToInitialValues();
  EXPECT_EQ(h, kScriptedDriveHash) << "the drive now hashes to " << Hex(h);
}
