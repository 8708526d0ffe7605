/*
 * Instantiates track prefabs in a test world and compares the resulting objects with the layout
 * generated for the same mode and level. Expected counts come from that layout where they vary by
 * track, so they follow the generator when it is tuned. Tag lookups search the whole world, so
 * each count relies on a single copy of a track being present.
 */
#include "scenes/tracks/track_prefab.h"

#include <gtest/gtest.h>

#include "driving/hurdle_mover.h"
#include "driving/rotator.h"
#include "platform/physics.h"
#include "support/test_world.h"

using namespace engine;
using namespace scenes::tracks;
using testing_support::WorldTest;

namespace {

class TrackPrefabTest : public WorldTest {
 protected:
  void SetUp() override { tw.world().AddSystem<PhysicsSystem>(); }
};

int CountTag(const char* tag) { return int(GameObject::FindGameObjectsWithTag(tag).size()); }

}  // namespace

TEST_F(TrackPrefabTest, CopyBringsOneSpawnOneFinishAndCollidersForEveryHazard) {
  TrackLayout layout = GenerateTrack(1, 60);
  GameObject& root = Instantiate(TrackPrefab(1, 60));
  EXPECT_EQ(root.name, "LevelTracks[60]");
  EXPECT_EQ(CountTag("SpawnPoint"), 1);
  ASSERT_EQ(CountTag("Finish"), 1);
  auto* finish = GameObject::FindWithTag("Finish")->GetComponent<BoxCollider>();
  ASSERT_NE(finish, nullptr);
  EXPECT_TRUE(finish->isTrigger());
  EXPECT_EQ(CountTag("gameover"), layout.CountTagged("gameover"));
  EXPECT_EQ(CountTag("checkpoint"), layout.CountTagged("checkpoint"));
  EXPECT_EQ(CountTag("FinishParticals"), 1);
  for (GameObject* hazard : GameObject::FindGameObjectsWithTag("gameover"))
    EXPECT_NE(hazard->GetComponent<Collider>(), nullptr) << hazard->name;
  for (GameObject* cp : GameObject::FindGameObjectsWithTag("checkpoint")) {
    auto* body = cp->GetComponent<Rigidbody>();
    ASSERT_NE(body, nullptr);
    // Checkpoints are pushed about by physics, so their bodies must be dynamic, unlike the hurdles
    // below, whose script moves a kinematic body.
    EXPECT_FALSE(body->isKinematic());
  }
  int movers = 0;
  for (HurdleMover* m : FindObjectsOfType<HurdleMover>()) {
    ++movers;
    auto* body = m->gameObject().GetComponent<Rigidbody>();
    ASSERT_NE(body, nullptr);
    EXPECT_TRUE(body->isKinematic());
  }
  int expected = 0;
  for (const Prop& p : layout.props) expected += p.motion == PropMotion::HurdleMover;
  EXPECT_EQ(movers, expected);
  // Each road strip becomes one child of "Road", so a track with two jumps has three.
  EXPECT_EQ(int(root.transform().Find("Road")->childCount()), int(layout.strips.size()));
}

TEST_F(TrackPrefabTest, EveryCopyIsFreshAndTheSpawnSitsOnTheRoad) {
  GameObject& a = Instantiate(TrackPrefab(2, 3));
  Vector3 spawn = GameObject::FindWithTag("SpawnPoint")->transform().position();
  Destroy(&a);
  // Destroy takes effect as the frame runs. Without this step the first copy's spawn would still
  // be counted.
  tw.Frames(1);
  EXPECT_EQ(CountTag("SpawnPoint"), 0);
  Instantiate(TrackPrefab(2, 3));
  tw.Frames(1);
  ASSERT_EQ(CountTag("SpawnPoint"), 1);
  EXPECT_EQ(GameObject::FindWithTag("SpawnPoint")->transform().position(), spawn);
  // Straight down from the spawn the first solid thing is the road, a hand's width below.
  RaycastHit hit;
  ASSERT_TRUE(Physics::Raycast(spawn, {0, -1, 0}, hit, 20.0f));
  // The ray's length must equal the spawn's height over the first centre sample. A stray collider
  // in between would shorten it, a hole in the road mesh would lengthen it.
  EXPECT_NEAR(hit.distance, spawn.y - GenerateTrack(2, 3).centre.front().position.y, 0.05f);
  EXPECT_LT(hit.distance, 1.0f);
}
