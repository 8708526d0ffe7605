// The revive path on a straight test track with a hazard ahead: the first wreck raises the
// revive panel instead of failing, cancel leads to the failed screen, a paid video puts the
// vehicle back on the road behind the wreck and the run goes on, a second wreck fails.

#include <gtest/gtest.h>

#include <algorithm>

#include "driving/autopilot_route.h"
#include "driving/drive_feedback.h"
#include "driving/level_fail_controller.h"
#include "driving/revive_panel_script.h"
#include "driving_fixture.h"
#include "menu/menu_manager.h"
#include "platform/audio.h"
#include "platform/input.h"
#include "rewards/reward_manager.h"
#include "scenes/gameplay_scenes.h"
#include "scenes/result_screens.h"

using namespace driving_test;

namespace {

class Revive : public LevelScene {
 protected:
  void SetUp() override {
    LevelScene::SetUp();
    Input::Reset();
    tw.world().AddSystem<InputSystem>();
    CreateGameObject("RewardManager").AddComponent<RewardManager>();
    CreateGameObject("MenuManager").AddComponent<MenuManager>();
  }

  // The test track with a hazard at 30 m, a clean line along it, and the result screens.
  void BuildWithScreens() {
    Build({.finishAt = 80, .hazardAt = 30});
    master->totalGameTime = master->currentGameTime = 140.0f;  // as the gameplay scenes set
    GameObject& routeObject = CreateGameObject("AutopilotRoute");
    auto* route = routeObject.AddComponent<AutopilotRoute>();
    for (float z = 0; z <= 80; z += 4) route->waypoints.push_back({{0, 0.3f, z}, 0});
    GameObject& hudObject = hud->gameObject();
    hudObject.SetActive(false);
    scenes::BuildResultScreens(*hud, true);
    hudObject.SetActive(true);
    MenuManager::Instance()->TopStack = hud;
    revive = FindObjectOfType<RevivePanelScript>(true);
    failed = FindObjectOfType<LevelFailController>(true);
    tw.Frames(1);
  }

  void DriveIntoTheHazard() {
    Throttle();
    for (int i = 0; i < 900 && !master->isFail; ++i) tw.Frames(1);
    ASSERT_TRUE(master->isFail);
    Vehicle().ClearInputOverride();
  }

  // The revive panel is on top once the HUD's 0.3 s delay and the switch have run.
  void PanelOpens() {
    ASSERT_TRUE(hud->IsInvoking("ActiveRevive"));
    EXPECT_FALSE(hud->IsInvoking("ActiveFail"));
    for (int i = 0; i < 60 && !revive->gameObject().activeInHierarchy(); ++i) tw.Frames(1);
    ASSERT_TRUE(revive->gameObject().activeInHierarchy());
    EXPECT_TRUE(SameTop<RevivePanelScript>());
    EXPECT_FALSE(hud->gameObject().activeSelf()) << "the panel replaces the HUD";
  }

  template <typename T>
  bool SameTop() {
    IMenuController* top = MenuManager::Instance()->TopStack.Get();
    return top && dynamic_cast<T*>(top);
  }

  int LogCount(std::string_view text) {
    int n = 0;
    for (const LogLine& line : tw.log().Lines()) n += line.text.find(text) != std::string::npos;
    return n;
  }

  RevivePanelScript* revive = nullptr;
  LevelFailController* failed = nullptr;
};

TEST_F(Revive, FirstWreckOffersTheRevivePanelAndHoldsTheClock) {
  BuildWithScreens();
  DriveIntoTheHazard();
  EXPECT_TRUE(master->reviveOffered);
  EXPECT_FALSE(Vehicle().engineRunning());
  PanelOpens();
  EXPECT_FLOAT_EQ(Time::timeScale, 0.0f);
  EXPECT_TRUE(revive->busdown_btn->activeSelf());
  EXPECT_FALSE(revive->timeUp_btn->activeSelf());
  EXPECT_EQ(RevivePanelLink::instance.Get(), revive);
  // The clock stays held; the failed screen never comes by itself.
  tw.Advance(3.0f);
  EXPECT_FLOAT_EQ(Time::timeScale, 0.0f);
  EXPECT_FALSE(failed->gameObject().activeSelf());
}

// A wreck says what happened before the offer: the banner, the crash and a shake of the
// chase camera at once; the offer comes at its usual time and the banner fades out over its
// start, on real time while the offer holds the clock.
TEST_F(Revive, AWreckShowsItsBannerSoundAndShakeAndTheOfferComesAsBefore) {
  Audio::UseNull();
  tw.world().AddSystem<AudioSystem>();
  CreateGameObject("Main Camera").AddComponent<VehicleChaseCamera>();
  auto* camera = FindObjectOfType<VehicleChaseCamera>();
  scenes::BuildDriveFeedback();
  auto* feedback = FindObjectOfType<DriveFeedback>();
  BuildWithScreens();
  Audio::ClearPlayLog();
  DriveIntoTheHazard();
  GameObject& banner = feedback->WreckedBanner->gameObject();
  EXPECT_TRUE(banner.activeSelf());
  EXPECT_EQ(banner.GetComponentInChildren<Text>()->text, "WRECKED");
  const auto& played = Audio::PlayLog();
  EXPECT_NE(std::find(played.begin(), played.end(), "Crash"), played.end());
  EXPECT_FLOAT_EQ(Audio::duckGain(AudioGroup::Music), DriveFeedback::kMusicDuck)
      << "the music makes room for the crash";
  tw.Frames(1);
  EXPECT_TRUE(camera->shaking());
  PanelOpens();
  EXPECT_FLOAT_EQ(Time::timeScale, 0.0f);
  EXPECT_TRUE(banner.activeSelf()) << "over the start of the offer";
  tw.Advance(DriveFeedback::kWreckedSeconds);
  EXPECT_FALSE(banner.activeSelf());
  EXPECT_FALSE(camera->shaking());
  EXPECT_TRUE(revive->gameObject().activeInHierarchy()) << "the offer stays";
}

TEST_F(Revive, CancelLeadsToTheFailedScreen) {
  BuildWithScreens();
  DriveIntoTheHazard();
  PanelOpens();
  tw.log().Clear();
  revive->CancelBtn();
  EXPECT_FALSE(revive->revivePanel->activeSelf());
  EXPECT_FLOAT_EQ(Time::timeScale, 1.0f);
  EXPECT_TRUE(tw.log().Contains("level fail"));
  tw.Advance(0.25f);
  EXPECT_FALSE(failed->gameObject().activeSelf()) << "0.3 s of game time later";
  tw.Advance(0.15f);
  EXPECT_TRUE(failed->gameObject().activeSelf());
  EXPECT_TRUE(SameTop<LevelFailController>());
  EXPECT_FALSE(controls->activeSelf());
}

// The back key declines the offer as the cancel button does: on to the failed screen, not
// back to a HUD whose run is over. A second press while the failed screen is due does not
// fail the run twice.
TEST_F(Revive, BackKeyCancelsTheOfferOnToTheFailedScreen) {
  BuildWithScreens();
  DriveIntoTheHazard();
  PanelOpens();
  tw.log().Clear();
  auto press = [&] {
    Input::QueueKey(KeyCode::Escape, true);
    tw.Frames(1);
    Input::QueueKey(KeyCode::Escape, false);
    tw.Frames(1);
  };
  press();
  EXPECT_FALSE(revive->revivePanel->activeSelf());
  EXPECT_FLOAT_EQ(Time::timeScale, 1.0f);
  EXPECT_EQ(LogCount("level fail"), 1);
  press();
  EXPECT_EQ(LogCount("level fail"), 1) << "the panel was already cancelled";
  tw.Advance(0.5f);
  EXPECT_TRUE(failed->gameObject().activeSelf());
  EXPECT_TRUE(SameTop<LevelFailController>());
  EXPECT_FALSE(hud->gameObject().activeSelf()) << "the run is over: no HUD";
  EXPECT_EQ(LogCount("Switch"), 1) << "one switch, to the failed screen";
}

TEST_F(Revive, APaidVideoPutsTheVehicleBackBehindTheWreckAndASecondWreckFails) {
  BuildWithScreens();
  DriveIntoTheHazard();
  Vector3 wreck = car->transform().position();
  PanelOpens();
  revive->watchvideo_busDown();
  RewardManager* rewards = RewardManager::Instance();
  ASSERT_NE(rewards, nullptr);
  EXPECT_EQ(rewards->RewardType, 5);
  rewards->ManageAllRewards();  // the video was watched to the end
  tw.Frames(3);

  EXPECT_TRUE(hud->gameObject().activeSelf());
  EXPECT_TRUE(SameTop<HUDMenuController>());
  EXPECT_FLOAT_EQ(Time::timeScale, 1.0f);
  EXPECT_FALSE(master->isFail);
  EXPECT_TRUE(Vehicle().engineRunning());
  Vector3 at = car->transform().position();
  EXPECT_LT(at.z, wreck.z - GameMaster::kReviveSetBack + 1.0f) << "behind the wreck";
  EXPECT_GT(at.z, 0.0f);
  EXPECT_LT(std::abs(at.x), 0.5f) << "on the clean line";
  Vector3 forward = car->transform().forward();
  EXPECT_GT(forward.z, 0.99f) << "facing along the road";
  EXPECT_LT(car->GetComponent<Rigidbody>()->velocity().Magnitude(), 0.5f) << "at rest";
  tw.Advance(1.0f);
  EXPECT_LT(car->GetComponent<Rigidbody>()->velocity().Magnitude(), 0.5f) << "and it stays";
  EXPECT_FALSE(master->isFail);

  // The run goes on: the same hazard now ends it for good.
  DriveIntoTheHazard();
  EXPECT_TRUE(hud->IsInvoking("ActiveFail"));
  EXPECT_FALSE(hud->IsInvoking("ActiveRevive"));
  tw.Advance(0.5f);
  EXPECT_TRUE(failed->gameObject().activeSelf());
}

TEST_F(Revive, TimeUpOfferAndItsVideoGiveHalfTheLevelTime) {
  BuildWithScreens();
  master->totalGameTime = 120.0f;
  master->currentGameTime = 0.0f;
  hud->OnLevelRevive();
  tw.Advance(0.5f);
  ASSERT_TRUE(revive->gameObject().activeInHierarchy());
  EXPECT_TRUE(revive->timeUp_btn->activeSelf());
  EXPECT_FALSE(revive->busdown_btn->activeSelf());
  revive->watchvideo_TimeUp();
  ASSERT_EQ(RewardManager::Instance()->RewardType, 6);
  RewardManager::Instance()->ManageAllRewards();
  tw.Frames(3);
  EXPECT_FLOAT_EQ(master->currentGameTime, 60.0f);
  EXPECT_FLOAT_EQ(Time::timeScale, 1.0f);
  EXPECT_TRUE(hud->gameObject().activeSelf());
}

TEST_F(Revive, WithoutARevivePanelTheFirstWreckFails) {
  Build({.finishAt = 80, .hazardAt = 30});
  tw.Frames(1);
  DriveIntoTheHazard();
  EXPECT_TRUE(hud->IsInvoking("ActiveFail"));
  EXPECT_FALSE(master->reviveOffered);
}

}  // namespace
