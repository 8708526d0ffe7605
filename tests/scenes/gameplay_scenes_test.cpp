/*
 * Builds the two level scenes and the free roam scene in a headless test world and checks what a
 * run finds in them once loaded. Each test writes the player's record in DataCentre first, then
 * loads a scene by the index it got at registration, then reads the result through the
 * controllers' static instances, object names and tags. The record has to be written before the
 * load, because the scene picks its vehicle, level and tuning from it as it starts. The checks
 * cover the vehicle that is driven, the track that is laid out, the HUD's references, the state
 * left after a reload and what free roam leaves out.
 */
#include "scenes/gameplay_scenes.h"

#include <gtest/gtest.h>

#include <vector>

#include "driving/booster.h"
#include "driving/free_mode_controller.h"
#include "driving/game_master.h"
#include "driving/hud_menu_controller.h"
#include "driving/playercontroller.h"
#include "platform/physics.h"
#include "platform/render.h"
#include "platform/ui.h"
#include "platform/vehicle_physics.h"
#include "progress/data_centre.h"
#include "scenes/tracks/track_layout.h"
#include "support/test_world.h"

using namespace engine;

namespace {

class GameplayScenes : public testing_support::WorldTest {
 protected:
  // Registers the scenes without loading one, so that a test can still change the record before it
  // calls Load.
  void SetUp() override {
    tw.world().AddSystem<PhysicsSystem>();
    tw.world().AddSystem<UISystem>();
    level1 = tw.AddScene("GamePlay01", scenes::BuildGamePlay01);
    level2 = tw.AddScene("GamePlay02", scenes::BuildGamePlay02);
    free = tw.AddScene("FreeRoam", scenes::BuildFreeRoam);
  }
  void Load(int index) {
    SceneManager::LoadScene(index);
    // The frames let the load take effect and the new objects start before the test looks at them.
    tw.Frames(2);
  }

  static GameObject* Named(const char* name) { return GameObject::Find(name); }
  // Hidden objects are not counted, which is why the finish confetti gives 0 while it waits.
  static int Tagged(const char* tag) { return int(GameObject::FindGameObjectsWithTag(tag).size()); }

  int level1 = 0, level2 = 0, free = 0;
};

}  // namespace

TEST_F(GameplayScenes, LevelSceneHoldsWhatTheRunLooksFor) {
  DataCentre::CurrentLevel = 4;
  DataCentre::CurrentVehicleinSelection = 2;
  DataCentre::VehicleUnlocked[2] = true;
  Load(level1);
  auto* run = GameMaster::instance.Get();
  ASSERT_NE(run, nullptr);
  EXPECT_EQ(run->LevelTracks.size(), size_t(scenes::tracks::kMode1Levels));
  ASSERT_EQ(run->Cars.size(), 10u);
  for (size_t i = 0; i < run->Cars.size(); ++i) {
    GameObject* car = run->Cars[i].Get();
    ASSERT_NE(car, nullptr);
    EXPECT_EQ(car->name, "Cars[" + std::to_string(i) + "]");
    EXPECT_EQ(car->tag, "Player");
    EXPECT_NE(car->GetComponent<playercontroller>(), nullptr);
    EXPECT_NE(car->GetComponent<VehiclePhysics>(), nullptr);
    // All ten vehicles are in the scene, but the one chosen in the record is the one switched on.
    EXPECT_EQ(car->activeSelf(), i == 2) << i;
  }
  // The run holds an entry for every level of the mode, so a single spawn point and a single
  // finish show that one track alone has been laid out.
  EXPECT_EQ(Tagged("SpawnPoint"), 1);
  EXPECT_EQ(Tagged("Finish"), 1);
  EXPECT_EQ(Tagged("FinishParticals"), 0) << "the confetti waits hidden for the finish";
  EXPECT_NE(Named("LevelTracks[4]"), nullptr);
  EXPECT_EQ(run->Tutorial_States.size(), 2u);
  EXPECT_EQ(run->Tutorial_States[1]->name, "Tutorial_States[1]");
  EXPECT_FALSE(run->Tutorial_States[1]->activeSelf());

  auto* hud = HUDMenuController::instance.Get();
  ASSERT_NE(hud, nullptr);
  EXPECT_EQ(hud->TimeLabel->gameObject().name, "TimeLabel");
  // CurrentLevel counts from 0 and the label from 1, so level 4 reads "5".
  EXPECT_EQ(hud->LevelNumberLabel->text, "5");
  EXPECT_EQ(hud->ArrowBtn->gameObject().name, "ArrowBtn");
  EXPECT_EQ(hud->steeringbtn->gameObject().name, "SteeringBtn");
  EXPECT_EQ(hud->LevelCompleteClip.size(), 3u);
  // The result screens are the HUD's targets; result_screens_test.cpp looks at them.
  EXPECT_TRUE(hud->LevelComplete);
  EXPECT_TRUE(hud->LevelFailed);
  EXPECT_TRUE(hud->RivivePanel);

  EXPECT_EQ(run->CarControlsHUD->name, "CarControlsHUD");
  // The driving controls start hidden and must have appeared by 0.6 seconds into the run.
  EXPECT_FALSE(run->CarControlsHUD->activeSelf());
  tw.Advance(0.6f);
  EXPECT_TRUE(run->CarControlsHUD->activeSelf());
  auto* booster = Booster::instance.Get();
  ASSERT_NE(booster, nullptr);
  EXPECT_EQ(booster->racer->name, "racer");
  EXPECT_EQ(booster->fillNos->gameObject().name, "fillNos");
  EXPECT_EQ(booster->fillBg->gameObject().name, "fillBg");
  ASSERT_TRUE(booster->nosPartical);
  // The nitro effect must hang below the driven vehicle, or it would stay behind when the car
  // moves.
  EXPECT_TRUE(booster->nosPartical->transform().IsChildOf(run->Cars[2]->transform()));
  EXPECT_EQ(booster->playerCar.Get(), run->Cars[2].Get());
}

TEST_F(GameplayScenes, UpgradedValuesDriveFromTheStart) {
  // The values go into slot 0, the vehicle whose physics is read below, and must reach it through
  // the scene's start without any further call.
  DataCentre::Car_SPEED_ORIGNAL[0] = 130;
  DataCentre::Car_ACCEL_ORIGNAL[0] = 20030;
  Load(level1);
  auto* vp = GameMaster::instance->Cars[0]->GetComponent<VehiclePhysics>();
  EXPECT_FLOAT_EQ(vp->topSpeed(), 130.0f);
  EXPECT_FLOAT_EQ(vp->engineTorque(), 20030.0f);
}

TEST_F(GameplayScenes, ModeTwoSceneHasItsOwnTracksAndLook) {
  Load(level2);
  auto* run = GameMaster::instance.Get();
  ASSERT_NE(run, nullptr);
  EXPECT_EQ(run->LevelTracks.size(), size_t(scenes::tracks::kMode2Levels));
  EXPECT_NE(Named("LevelTracks[0]"), nullptr);
  EXPECT_NE(Named("Lava"), nullptr);
  // The sky is compared with the look defined for mode 2, so a change of palette there needs no
  // change here.
  EXPECT_EQ(SceneEnvironment().skyTop, scenes::tracks::LookFor(2).skyTop);
}

TEST_F(GameplayScenes, ReloadStartsAFreshRunAtZero) {
  Load(level1);
  // Time passes first so that a clock carried over from the old run would show up in the label
  // after the reload.
  tw.Advance(3.0f);
  GameMaster::instance->isLevelComplete = true;
  GameMaster::instance->isFail = true;
  // A static flag outlives the objects of its scene, so the new run has to clear it itself.
  playercontroller::isFinish = true;
  Load(level1);
  auto* run = GameMaster::instance.Get();
  ASSERT_NE(run, nullptr);
  EXPECT_FALSE(run->isLevelComplete);
  EXPECT_FALSE(run->isFail);
  EXPECT_FALSE(playercontroller::isFinish);
  EXPECT_EQ(HUDMenuController::instance->TimeLabel->text, "00:00");
  // A track left over from the first run would bring the count to 2.
  EXPECT_EQ(Tagged("SpawnPoint"), 1);
}

TEST_F(GameplayScenes, FreeRoamHasGiftsAndNoFinish) {
  DataCentre::CurrentVehicleinSelection = 8;
  DataCentre::VehicleUnlocked[8] = true;
  Load(free);
  EXPECT_EQ(GameMaster::instance.Get(), nullptr);
  auto* roam = FindObjectOfType<freemodeController>();
  ASSERT_NE(roam, nullptr);
  EXPECT_TRUE(roam->Cars[8]->activeSelf());
  EXPECT_FALSE(roam->Cars[0]->activeSelf());
  EXPECT_GE(Tagged("Gift"), 10);
  EXPECT_EQ(Tagged("Finish"), 0);
  EXPECT_EQ(Tagged("gameover"), 0);
  EXPECT_EQ(HUDMenuController::instance->LevelNumberLabel.Get(), nullptr);
  // The vehicle stands on the ground where the scene put it.
  tw.Advance(1.0f);
  Vector3 p = roam->Cars[8]->transform().position();
  // A vehicle that found no ground would have dropped by metres in that second, far outside the
  // 0.3 allowed.
  EXPECT_NEAR(p.y, 0.03f, 0.3f);
}

// A run drives only a vehicle the player owns: the one last on show in the garage, else the
// selected one, else the first owned; a stored index out of range counts as not owned.
TEST_F(GameplayScenes, AVehicleNotOwnedIsNeverDriven) {
  // In the second row 8 is not owned, so the selected 2 is driven; in the third neither choice is
  // owned and the first owned, 0, is taken. The fifth has both indices past the last vehicle, 9,
  // and falls to 4. With nothing owned the answer is 0. The smallest int is written as -2147483647
  // - 1 because 2147483648 does not fit an int.
  const struct {
    int onShow, selected;
    std::vector<int> owned;
    int driven;
  } cases[] = {
      {3, 0, {0, 3}, 3},  {8, 2, {0, 2}, 2},        {8, 8, {0}, 0},
      {-1, 5, {0, 5}, 5}, {10, 2147483647, {4}, 4}, {2147483647, -2147483647 - 1, {}, 0},
  };
  for (int scene : {level1, free}) {
    for (const auto& c : cases) {
      SCOPED_TRACE(testing::Message()
                   << "scene " << scene << ", on show " << c.onShow << ", selected " << c.selected);
      DataCentre::ResetToInitialValues();
      // Clears what the reset leaves unlocked, so that a case owns exactly the vehicles it lists.
      DataCentre::VehicleUnlocked.fill(false);
      for (int v : c.owned) DataCentre::VehicleUnlocked[size_t(v)] = true;
      DataCentre::CurrentVehicleinSelection = c.onShow;
      DataCentre::SelectedVehicle = c.selected;
      Load(scene);
      tw.Frames(2);
      // The record itself must be corrected, not just the choice of car, since other code reads
      // the same index.
      EXPECT_EQ(DataCentre::CurrentVehicleinSelection, c.driven);
      const auto& cars =
          scene == free ? FindObjectOfType<freemodeController>()->Cars : GameMaster::instance->Cars;
      // Looks at every car, so a second one left switched on fails as well as the expected one
      // being off.
      for (size_t i = 0; i < cars.size(); ++i)
        EXPECT_EQ(cars[i]->activeSelf(), int(i) == c.driven) << "Cars[" << i << "]";
    }
  }
}
