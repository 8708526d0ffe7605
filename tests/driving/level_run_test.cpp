/*
 * Plays level runs from the first frame to the finish, a hazard or a gift, with a simulated
 * vehicle on a small test track. Build() places the finish, hazard and checkpoint at given
 * distances, the first frame starts the run, and Throttle() drives the vehicle into them while the
 * test steps frames until a flag on the master changes. Finishing and failing shut each other out,
 * so whichever is met first decides the run. The tests share Time::timeScale, which the run start,
 * the finish and gifts all change, so waits must be read as either game time or real time.
 */
#include <gtest/gtest.h>

#include "driving/free_mode_controller.h"
#include "driving_fixture.h"

using namespace driving_test;

namespace {

class LevelRun : public LevelScene {};

}  // namespace

TEST_F(LevelRun, StartPlacesTrackAndVehicleThenRevealsControlsInRealTime) {
  Build();
  Time::timeScale = 0.0f;  // even a paused clock shows the controls after half a second
  tw.Frames(1);
  EXPECT_TRUE(master->_LOAD);
  ASSERT_TRUE(master->SpawnPoint);
  EXPECT_TRUE(car->activeSelf());
  EXPECT_FALSE(car->GetComponent<Rigidbody>()->isKinematic());
  EXPECT_EQ(GameMaster::instance.Get(), master);
  EXPECT_FLOAT_EQ(Time::timeScale, 1.0f);  // the run start resumes the clock
  EXPECT_NEAR(car->transform().position().z, 0.0f, 0.01f);
  // The run start set the scale to 1, so the clock is stopped again here to prove that the
  // controls wait in real time.
  Time::timeScale = 0.0f;
  // Just short of the half second; the next 0.1 s takes it to 0.55 s.
  tw.Advance(0.45f);
  EXPECT_FALSE(controls->activeSelf());
  tw.Advance(0.1f);
  EXPECT_TRUE(controls->activeSelf());
  EXPECT_FALSE(master->stopcanvas_false.IsRunning());
  Time::timeScale = 1.0f;
}

TEST_F(LevelRun, ClockStandsStillAtScaleZeroAndFormatsPastNinetyNineMinutes) {
  Build();
  tw.Advance(2.1f);
  EXPECT_EQ(hud->TimeLabel->text, "00:02");
  Time::timeScale = 0.0f;
  tw.Advance(3.0f);
  EXPECT_EQ(hud->TimeLabel->text, "00:02");
  Time::timeScale = 1.0f;
  // Seconds are cut, not rounded, so 59.9 shows 00:59. Minutes have at least two digits and no
  // upper limit: 6061 s is 101 x 60 + 1 and shows 101:01.
  struct Case {
    float seconds;
    const char* shown;
  } cases[] = {{0, "00:00"},  {59.9f, "00:59"}, {60.0f, "01:00"},
               {65, "01:05"}, {6000, "100:00"}, {6061, "101:01"}};
  for (const Case& c : cases) {
    master->timer = c.seconds;
    // Stops the count, so the frame that refreshes the label does not add to the value just set.
    master->isTimerRunning = false;
    tw.Frames(1);
    EXPECT_EQ(hud->TimeLabel->text, c.shown) << c.seconds;
  }
}

// Frames are added up in whole clock ticks: the minute turns on frame 3600, not a frame or
// a second later, and the star timer meets its limits exactly.
TEST_F(LevelRun, ClockAndStarTimerCountWholeFrames) {
  Build();
  tw.Frames(1);
  // Both timers are cleared after the starting frame, so the frame counts below begin from exactly
  // zero.
  master->timer = 0.0f;
  hud->timer = 0.0f;
  // Rows add up: 3599, then 3600, then 8400 frames. At 60 frames a second the last is 140 s, or
  // 02:20.
  struct Case {
    int frames;  // run after the previous case
    const char* shown;
    float starTimer;
  } cases[] = {{3599, "00:59", 3599.0f / 60.0f}, {1, "01:00", 60.0f}, {4800, "02:20", 140.0f}};
  for (const Case& c : cases) {
    tw.Frames(c.frames);
    EXPECT_EQ(hud->TimeLabel->text, c.shown) << c.frames;
    EXPECT_FLOAT_EQ(hud->timer, c.starTimer) << c.frames;
  }
  // Compares exactly, where EXPECT_FLOAT_EQ above allows a few units of rounding; a hair under 140
  // would still earn the second star.
  EXPECT_EQ(static_cast<float>(hud->timer), 140.0f) << "exactly the two-star limit";
}

TEST_F(LevelRun, FinishCompletesTheRunAndSlowsTheClock) {
  Build({.finishAt = 40});
  tw.Frames(1);
  Throttle();
  // The bound of 600 frames, 10 s, makes a vehicle that never arrives fail the assertion below
  // instead of looping for good.
  for (int i = 0; i < 600 && !master->isLevelComplete; ++i) tw.Frames(1);
  ASSERT_TRUE(master->isLevelComplete);
  EXPECT_TRUE(playercontroller::isFinish);
  EXPECT_FALSE(Vehicle().engineRunning());
  EXPECT_FLOAT_EQ(Time::timeScale, 0.2f);
  EXPECT_TRUE(hud->IsInvoking("ActiveComplete"));
  // 0.36 s of game time is 1.8 s of real time at this scale.
  tw.Advance(1.7f);
  EXPECT_TRUE(hud->IsInvoking("ActiveComplete"));
  tw.Advance(0.2f);
  EXPECT_FALSE(hud->IsInvoking("ActiveComplete"));
  // The displayed time goes on after the finish.
  std::string shown = hud->TimeLabel->text;
  Time::timeScale = 1.0f;
  tw.Advance(2.0f);
  EXPECT_NE(hud->TimeLabel->text, shown);
}

// The confetti waits hidden for the finish, shows there with both emitters, and hides itself
// 3 s of real time later, slow motion or not.
TEST_F(LevelRun, FinishEffectsShowAtTheFinishAndHideThreeSecondsLater) {
  Build({.finishAt = 40});
  tw.Frames(1);
  // The tag search passes over inactive objects, so the hidden effects are looked up below among
  // the track's children with inactive ones included.
  EXPECT_EQ(GameObject::FindWithTag("FinishParticals"), nullptr);
  GameObject* track = GameObject::Find("TestTrack");
  ASSERT_NE(track, nullptr);
  GameObject* effects = nullptr;
  for (Transform* t : track->GetComponentsInChildren<Transform>(true))
    if (t->gameObject().tag == "FinishParticals") effects = &t->gameObject();
  ASSERT_NE(effects, nullptr);
  EXPECT_FALSE(effects->activeSelf());
  tw.Advance(3.0f);
  EXPECT_FALSE(effects->activeSelf()) << "nothing shows them before the finish";

  Throttle();
  for (int i = 0; i < 600 && !master->isLevelComplete; ++i) tw.Frames(1);
  ASSERT_TRUE(master->isLevelComplete);
  EXPECT_TRUE(effects->activeSelf());
  for (int i = 0; i < 2; ++i)
    EXPECT_TRUE(effects->transform().GetChild(i)->gameObject().activeSelf()) << i;
  EXPECT_FLOAT_EQ(Time::timeScale, 0.2f);
  // At scale 0.2 this is only 0.58 s of game time, so effects that are gone by 3.1 s must have
  // been timed in real time.
  tw.Advance(2.9f);
  EXPECT_TRUE(effects->activeSelf());
  tw.Advance(0.2f);
  EXPECT_FALSE(effects->activeSelf());
  Time::timeScale = 1.0f;
}

TEST_F(LevelRun, FinishAfterAHazardDoesNothing) {
  Build({.finishAt = 60, .hazardAt = 20});
  tw.Frames(1);
  Throttle();
  for (int i = 0; i < 600 && !master->isFail; ++i) tw.Frames(1);
  ASSERT_TRUE(master->isFail);
  EXPECT_TRUE(tw.log().Contains("level fail"));
  EXPECT_FALSE(Vehicle().engineRunning());
  EXPECT_TRUE(hud->IsInvoking("ActiveFail"));
  GameObject* hazard = GameObject::Find("Hazard");
  EXPECT_EQ(hazard->GetComponent<MeshRenderer>()->material()->color, Color(1, 0, 0));
  // Push the wreck through the finish: nothing completes.
  car->GetComponent<Rigidbody>()->SetKinematic(true);
  car->transform().SetPosition({0, 1, 60});
  tw.Frames(3);
  EXPECT_FALSE(master->isLevelComplete);
  EXPECT_FALSE(playercontroller::isFinish);
}

TEST_F(LevelRun, HazardAfterTheFinishIsColouredButDoesNotFail) {
  Build({.finishAt = 20, .hazardAt = 40});
  tw.Frames(1);
  Throttle();
  for (int i = 0; i < 600 && !master->isLevelComplete; ++i) tw.Frames(1);
  ASSERT_TRUE(master->isLevelComplete);
  // Back to full speed, so that the vehicle, whose engine is off after the finish, can coast to
  // the hazard within the frame limit.
  Time::timeScale = 1.0f;
  GameObject* hazard = GameObject::Find("Hazard");
  for (int i = 0; i < 600; ++i) {
    tw.Frames(1);
    if (hazard->GetComponent<MeshRenderer>()->material()->color == Color(1, 0, 0)) break;
  }
  // Checked again because the loop may also end by running out of frames.
  EXPECT_EQ(hazard->GetComponent<MeshRenderer>()->material()->color, Color(1, 0, 0));
  EXPECT_FALSE(master->isFail);
  EXPECT_FALSE(tw.log().Contains("level fail"));
}

TEST_F(LevelRun, CheckpointDisappearsWhenTouched) {
  Build({.finishAt = 80, .checkpointAt = 20});
  tw.Frames(1);
  GameObject* checkpoint = GameObject::Find("Checkpoint");
  ASSERT_NE(checkpoint, nullptr);
  Throttle();
  // Stops as soon as the checkpoint is hidden; the finish at 80 is still well ahead.
  for (int i = 0; i < 600 && checkpoint->activeSelf(); ++i) tw.Frames(1);
  EXPECT_FALSE(checkpoint->activeSelf());
  EXPECT_FALSE(master->isFail);
}

TEST_F(LevelRun, MissingTrackOrVehicleIsSkippedWithAWarning) {
  DataCentre::CurrentLevel = 5;  // only one template in this scene
  DataCentre::CurrentVehicleinSelection = 7;
  DataCentre::VehicleUnlocked[7] = true;
  Build();
  tw.Frames(2);
  EXPECT_FALSE(master->_LOAD);
  EXPECT_FALSE(master->SpawnPoint);
  EXPECT_FALSE(car->activeSelf());
  EXPECT_TRUE(tw.log().Contains("no track for level index 5"));
  // Called by hand, because the run start found no track and left the vehicle unspawned.
  master->SpawnMyCar();
  EXPECT_TRUE(tw.log().Contains("no vehicle for index 7"));
}

TEST_F(LevelRun, StartReloadsProgressAfterPickingTrackAndVehicle) {
  Build();                  // the HUD saves the record as it is shown
  DataCentre::Coins = 999;  // not saved: the reload at the start undoes it
  tw.Frames(1);
  // The saved record still had 0 coins, so the reload replaced 999, while the track picked before
  // it stays loaded.
  EXPECT_EQ(DataCentre::Coins, 0);
  EXPECT_TRUE(master->_LOAD);
}

TEST_F(LevelRun, FreeRoamShowsTheVehicleWhereItStandsAndRunsTheClock) {
  GameObject& ground = CreateGameObject("Ground");
  ground.transform().SetPosition({0, -0.5f, 0});
  // The box is 1 high and centred at -0.5, so its top is at height 0 and the vehicle starts just
  // above it.
  ground.AddComponent<BoxCollider>()->SetSize({80, 1, 80});
  GameObject& hudObject = CreateGameObject("HUDMenuController");
  auto* freeHud = hudObject.AddComponent<HUDMenuController>();
  freeHud->TimeLabel = CreateGameObject("TimeLabel", &hudObject.transform()).AddComponent<Text>();
  GameObject& vehicle = scenes::vehicles::BuildVehicle(0);
  vehicle.transform().SetPosition({5, 0.3f, 5});
  // Hidden first, so that being active after one frame is the controller's doing.
  vehicle.SetActive(false);
  GameObject& controlsObject = CreateGameObject("CarControlsHUD");
  controlsObject.SetActive(false);
  auto* free = CreateGameObject("freemodeController").AddComponent<freemodeController>();
  free->Cars = {&vehicle};
  free->CarControlsHUD = &controlsObject;
  tw.Frames(1);
  EXPECT_TRUE(vehicle.activeSelf());
  EXPECT_FALSE(vehicle.GetComponent<Rigidbody>()->isKinematic());
  tw.Advance(0.6f);
  EXPECT_TRUE(controlsObject.activeSelf());
  tw.Advance(61.0f);
  // One frame, 0.6 s and 61 s make about 61.6 s, cut to 01:01.
  EXPECT_EQ(freeHud->TimeLabel->text, "01:01");
  // The vehicle may settle a little on its wheels, but it must not be moved to another starting
  // place.
  EXPECT_NEAR(vehicle.transform().position().x, 5.0f, 0.2f);
}

TEST_F(LevelRun, GiftSlowsTheClockThenIsCollected) {
  Build({.finishAt = 200});
  tw.Frames(1);
  GameObject& gift = CreateGameObject("Gift[0]");
  gift.tag = "Gift";
  gift.transform().SetPosition({0, 0.7f, 25});
  gift.AddComponent<BoxCollider>()->SetSize({1.4f, 1.4f, 1.4f});
  gift.AddComponent<Rigidbody>()->SetMass(20);
  Throttle();
  // Runs until touching the gift changes the clock speed, which is the first sign of contact.
  for (int i = 0; i < 600 && Time::timeScale == 1.0f; ++i) tw.Frames(1);
  EXPECT_FLOAT_EQ(Time::timeScale, 0.3f);
  EXPECT_TRUE(gift.activeSelf());
  tw.Advance(0.6f);  // 0.2 s of game time at a third of the speed
  EXPECT_TRUE(gift.activeSelf());
  // 0.7 s in all at scale 0.3 is 0.21 s of game time, just past the 0.2 s wait; 0.6 s gave only
  // 0.18 s.
  tw.Advance(0.1f);
  EXPECT_FALSE(gift.activeSelf());
  EXPECT_FLOAT_EQ(Time::timeScale, 1.0f);
  EXPECT_FALSE(master->isFail);
  EXPECT_FALSE(master->isLevelComplete);
}

TEST_F(LevelRun, TrackWithoutSpawnPointStartsTheVehicleWhereItStands) {
  Build();
  // Replaced between Build and the first frame, because that frame picks the track. The bare
  // object has nothing to serve as a spawn point.
  master->LevelTracks = {
      [](Transform* parent) -> GameObject& { return CreateGameObject("BareTrack", parent); }};
  // Placed away from the origin, so that a move to a default position would show in x.
  car->transform().SetPosition({7, 0.3f, 3});
  tw.Frames(1);
  EXPECT_TRUE(master->_LOAD);
  EXPECT_FALSE(master->SpawnPoint);
  EXPECT_TRUE(tw.log().Contains("has no spawn point"));
  EXPECT_TRUE(car->activeSelf());
  EXPECT_NEAR(car->transform().position().x, 7.0f, 0.01f);
}
