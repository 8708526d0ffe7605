// The ghost of a level's best run: a finished run keeps its trail, and on the next start the
// ghost drives it on the run's clock as a drawing only (no body, no sound, nothing that
// takes it for the player's vehicle), parks at its finish, and stays away when hidden.

#include "driving/ghost.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>

#include "driving/ghost_recorder.h"
#include "driving/ghost_trail.h"
#include "driving_fixture.h"
#include "platform/audio.h"
#include "progress/prefs_keys.h"

using namespace driving_test;

namespace {

// Trails live in the test world's data directory, so a test that wants a ghost keeps its trail
// first, builds the scene second and runs a frame third: by the end of that first frame the ghost
// either has its trail or has switched its object off.
class GhostRun : public LevelScene {
 protected:
  // The level scene with the run's recorder and the ghost, as the level scenes have them.
  void BuildWithGhost(TrackPlan plan = {}) {
    Build(plan);
    recorder = master->gameObject().AddComponent<GhostRecorder>();
    recorder->mode = 1;
    GameObject& go = CreateGameObject("Ghost");
    ghost = go.AddComponent<Ghost>();
    ghost->mode = 1;
    ghost->Model = [](int index, Transform* parent) -> GameObject& {
      // The fixture's own car leaves out this last argument; with false the model must come
      // without body, collider, vehicle physics or sound, which a test below checks.
      return scenes::vehicles::BuildVehicle(index, parent, false);
    };
  }

  void DriveToFinish() {
    tw.Frames(1);
    Throttle();
    for (int i = 0; i < 900 && !master->isLevelComplete; ++i) tw.Frames(1);
    // A failed ASSERT returns from this helper alone, so the calling test still runs on to its own
    // clean-up.
    ASSERT_TRUE(master->isLevelComplete);
    tw.Frames(1);
  }

  // A kept trail of vehicle `vehicle` driving +Z at 10 m/s from the spawn for 2 s.
  static ghost_trail::Trail Kept(int vehicle) {
    ghost_trail::Trail t;
    t.mode = 1;
    t.level = 1;
    t.vehicle = vehicle;
    t.intervalTicks = 30000;
    t.finishTicks = 1200000;
    // The 41 samples span 40 intervals, 40 * 30000 = 1200000 ticks, so the last one, at z = 20,
    // comes finishTicks after the first. x = 2 puts the trail beside the car's spawn, and the
    // steer is 10 degrees throughout.
    for (int i = 0; i <= 40; ++i) t.samples.push_back({{2, 0.3f, i * 0.5f}, {}, 10.0f});
    return t;
  }

  GhostRecorder* recorder = nullptr;
  Ghost* ghost = nullptr;
};

}  // namespace

TEST(GhostRecorderSteer, TheSteeringIsReadBackWhateverTheWheelsSpin) {
  for (float steer : {0.0f, 12.5f, -30.0f, 45.0f}) {
    for (float spin : {0.0f, 90.0f, 200.0f, -75.0f}) {
      // The spin applies first and turns about the axle, so the axle's direction holds the steer
      // alone. The wheel's forward direction would mislead: at 90 degrees of spin it is vertical
      // and at 200 it points backwards.
      Quaternion local = Quaternion::AngleAxis(steer, Vector3::Up()) *
                         Quaternion::AngleAxis(spin, Vector3::Right());
      EXPECT_NEAR(GhostRecorder::SteerOf(local), steer, 1e-3f) << steer << " " << spin;
    }
  }
}

TEST_F(GhostRun, AFinishedRunIsKeptAsTheLevelsTrailOnTheRunsClock) {
  BuildWithGhost({.finishAt = 40});
  tw.Frames(1);
  EXPECT_FALSE(ghost->gameObject().activeSelf()) << "no trail yet";
  DriveToFinish();
  ASSERT_TRUE(recorder->kept());
  std::optional<ghost_trail::Trail> kept = ghost_trail::Load(1, 1);
  ASSERT_TRUE(kept);
  EXPECT_EQ(kept->vehicle, 0);
  // One step is 10000 ticks, 1/60 s at 600000 ticks a second.
  EXPECT_EQ(kept->intervalTicks, GhostRecorder::kStepsPerSample * 10000);
  EXPECT_GT(kept->finishTicks, kept->startTicks);
  EXPECT_LE(kept->finishTicks, master->timer.ticks());
  // Samples up to the finish, which lies 40 m on: the last one is near it.
  std::int64_t spanned =
      kept->startTicks + kept->intervalTicks * std::int64_t(kept->samples.size() - 1);
  EXPECT_LE(spanned, kept->finishTicks);
  EXPECT_GT(spanned, kept->finishTicks - 2 * kept->intervalTicks);
  EXPECT_NEAR(kept->samples.front().position.z, 0.0f, 0.5f);
  // The finish volume is 4 m deep around 40 m, so its near face stands at 38 m and the last sample
  // may lie a little short of that.
  EXPECT_GT(kept->samples.back().position.z, 36.0f);
  for (std::size_t i = 1; i < kept->samples.size(); ++i)
    ASSERT_GE(kept->samples[i].position.z, kept->samples[i - 1].position.z - 0.01f) << i;
}

TEST_F(GhostRun, TheDemoKeepsNoTrail) {
  BuildWithGhost({.finishAt = 40});
  SaveStore::SetReadOnly(true);
  DriveToFinish();
  SaveStore::SetReadOnly(false);
  EXPECT_FALSE(recorder->kept());
  EXPECT_FALSE(ghost_trail::Load(1, 1));
}

TEST_F(GhostRun, TheGhostDrivesTheKeptTrailOnTheRunsClockAndParksAtItsFinish) {
  ASSERT_TRUE(ghost_trail::KeepIfFaster(Kept(4)));
  BuildWithGhost();
  tw.Frames(1);
  ASSERT_TRUE(ghost->trail());
  EXPECT_TRUE(ghost->gameObject().activeInHierarchy());
  EXPECT_TRUE(ghost->driving());
  tw.Advance(1.0f);
  auto expected = [&] { return ghost_trail::At(*ghost->trail(), master->timer.ticks()).position; };
  EXPECT_NEAR((ghost->transform().position() - expected()).Magnitude(), 0.0f, 1e-4f);
  EXPECT_NEAR(ghost->transform().position().z, master->timer.seconds() * 10.0f, 0.01f);
  // Paused, the clock and the ghost stand still together.
  Vector3 at = ghost->transform().position();
  Time::timeScale = 0.0f;
  tw.Advance(0.5f);
  EXPECT_EQ(ghost->transform().position(), at);
  Time::timeScale = 1.0f;
  // The car gets no throttle, so the run stays open and its clock goes on: 1.0 s and 1.5 s,
  // without the paused 0.5 s, make about 2.5 s, past the trail's 2 s.
  tw.Advance(1.5f);
  EXPECT_FALSE(ghost->driving());
  EXPECT_NEAR(ghost->transform().position().z, 20.0f, 1e-3f) << "parked on the last pose";
  tw.Advance(1.0f);
  EXPECT_NEAR(ghost->transform().position().z, 20.0f, 1e-3f);
}

TEST_F(GhostRun, TheGhostIsTheRecordedVehicleDrawnTranslucentAndNothingElse) {
  ASSERT_TRUE(ghost_trail::KeepIfFaster(Kept(7)));
  BuildWithGhost();
  tw.Frames(2);
  GameObject& g = ghost->gameObject();
  ASSERT_EQ(g.transform().childCount(), 1);
  EXPECT_EQ(g.transform().GetChild(0)->gameObject().name, "Vehicle_07");
  EXPECT_TRUE(g.GetComponentsInChildren<Rigidbody>(true).empty());
  EXPECT_TRUE(g.GetComponentsInChildren<Collider>(true).empty());
  EXPECT_TRUE(g.GetComponentsInChildren<VehiclePhysics>(true).empty());
  EXPECT_TRUE(g.GetComponentsInChildren<AudioSource>(true).empty());
  for (Transform* t : g.GetComponentsInChildren<Transform>(true))
    EXPECT_NE(t->gameObject().tag, "Player") << t->gameObject().name;
  EXPECT_EQ(VehiclePhysics::current(), &Vehicle())
      << "the cameras and the autopilot follow the car";
  auto renderers = g.GetComponentsInChildren<MeshRenderer>(true);
  ASSERT_FALSE(renderers.empty());
  for (MeshRenderer* r : renderers) {
    // The opacity must go on copies of the materials; set on the shared ones it would turn the
    // player's car translucent too, which the loop below rules out.
    EXPECT_TRUE(r->sharedMaterial()->transparent) << r->gameObject().name;
    EXPECT_FLOAT_EQ(r->sharedMaterial()->color.a, Ghost::kOpacity) << r->gameObject().name;
  }
  // The real vehicles share their parts' materials: they stay solid.
  for (MeshRenderer* r : car->GetComponentsInChildren<MeshRenderer>(true)) {
    EXPECT_FALSE(r->sharedMaterial()->transparent) << r->gameObject().name;
    EXPECT_FLOAT_EQ(r->sharedMaterial()->color.a, 1.0f) << r->gameObject().name;
  }
}

TEST_F(GhostRun, TheFrontWheelsSteerAsRecordedAndAllWheelsRollWithTheDistance) {
  ASSERT_TRUE(ghost_trail::KeepIfFaster(Kept(0)));
  BuildWithGhost();
  tw.Frames(1);
  tw.Advance(0.5f);
  Transform* front = nullptr;
  Transform* rear = nullptr;
  for (Transform* t : ghost->gameObject().GetComponentsInChildren<Transform>(true)) {
    if (t->gameObject().name == "Wheel_FL") front = t;
    if (t->gameObject().name == "Wheel_RL") rear = t;
  }
  ASSERT_TRUE(front && rear);
  EXPECT_NEAR(GhostRecorder::SteerOf(front->localRotation()), 10.0f, 0.01f);
  EXPECT_NEAR(GhostRecorder::SteerOf(rear->localRotation()), 0.0f, 0.01f);
  // Rolled about the axle by the distance driven over the radius.
  float radius = rear->localPosition().y;
  float rolled = ghost->transform().position().z - Kept(0).samples.front().position.z;
  // Whole turns are dropped before the comparison. For instance, 5 m on a radius of 0.35 m is
  // 14.29 rad, which is 1.72 rad past two full turns, or about 98.5 degrees.
  float expected = std::fmod(rolled / radius, 2 * kPi) * kRad2Deg;
  EXPECT_LT(
      Quaternion::Angle(rear->localRotation(), Quaternion::AngleAxis(expected, Vector3::Right())),
      0.05f);
}

TEST_F(GhostRun, HiddenInTheSettingsNoGhostDrives) {
  // A good trail is on disk, so a missing ghost can only come from the setting.
  ASSERT_TRUE(ghost_trail::KeepIfFaster(Kept(0)));
  EXPECT_TRUE(Ghost::Shown()) << "shown by default";
  Ghost::SetShown(false);
  EXPECT_EQ(PrefsStore::GetInt(PrefsKeys::Ghost), 0);
  BuildWithGhost();
  tw.Frames(2);
  EXPECT_FALSE(ghost->trail());
  EXPECT_FALSE(ghost->driving());
  EXPECT_FALSE(ghost->gameObject().activeSelf());
  EXPECT_EQ(ghost->transform().childCount(), 0);
}

TEST_F(GhostRun, ADamagedTrailLeavesTheLevelWithoutAGhost) {
  std::string bytes = ghost_trail::Encode(Kept(0));
  // One bit of the first sample changes while the checksum stays as it was, so decoding refuses
  // the file; with no previous copy beside it there is nothing to fall back on.
  bytes[ghost_trail::kHeaderBytes] ^= 0x40;
  // No trail was kept in this test, so the folder is not there yet, and the stream below would not
  // create it.
  std::filesystem::create_directories(tw.dataDir() + "/replays");
  std::ofstream(ghost_trail::FilePath(1, 1), std::ios::binary) << bytes;
  BuildWithGhost();
  tw.Frames(2);
  EXPECT_FALSE(ghost->trail());
  EXPECT_FALSE(ghost->gameObject().activeSelf());
}
