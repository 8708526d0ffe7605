#include "driving/free_time_controller.h"

#include <gtest/gtest.h>

#include "ads/ads_fixture.h"
#include "driving/game_master.h"
#include "driving/hud_menu_controller.h"
#include "platform/physics.h"
#include "scenes/gameplay_scenes.h"

using namespace engine;

namespace {

// A level scene as the game builds it, with rewarded placements for the revive sequence.
class FreeTimeTest : public ads_testing::AdsFixture {
 protected:
  void SetUp() override {
    AdsFixture::SetUp();
    tw.world().AddSystem<PhysicsSystem>();
    Managers([](AdManager& m) {
      for (int i = 0; i < 7; ++i)
        m.adSequences.push_back(ads_testing::Sequence(
            {i >= 4 ? AdNetwork::ADMOBREWARDEDVIDEO : AdNetwork::ADMOBINTERSTITIAL},
            AdNetwork::EMPTY, false));
    });
    SettleStartup();
    SceneManager::LoadScene(tw.AddScene("GamePlay01", scenes::BuildGamePlay01));
    tw.Frames(3);
    run = GameMaster::instance.Get();
    hud = HUDMenuController::instance.Get();
    ASSERT_NE(run, nullptr);
    ASSERT_NE(hud, nullptr);
    ASSERT_TRUE(hud->FreeTimeWatchAd);
    offer = dynamic_cast<FreeTimeController*>(hud->FreeTimeWatchAd.Get());
    ASSERT_NE(offer, nullptr);
    tw.Advance(3.0f);
    run->currentGameTime = 10.0f;
    hud->OnFreeTimeWatchVideo();
    tw.Advance(0.5f);
  }
  GameMaster* run = nullptr;
  HUDMenuController* hud = nullptr;
  FreeTimeController* offer = nullptr;
};

}  // namespace

TEST_F(FreeTimeTest, TheOfferStopsTheRunOverTheHud) {
  EXPECT_TRUE(offer->gameObject().activeInHierarchy());
  EXPECT_TRUE(hud->gameObject().activeInHierarchy()) << "it opens over the HUD";
  EXPECT_EQ(Time::timeScale, 0.0f);
}

// A watched video gives the run half its time back and lets it go on, as the time-up
// revive does; a second report of the same view gives nothing more.
TEST_F(FreeTimeTest, AWatchedVideoGivesHalfTheTimeBack) {
  float hudTimer = hud->timer;
  GameObject::Find("WatchVideo")->GetComponent<Button>()->Press();
  ASSERT_TRUE(ShowingNetwork().has_value());
  CompleteAd();
  EXPECT_FLOAT_EQ(run->currentGameTime, run->totalGameTime * 0.5f);
  EXPECT_EQ(Time::timeScale, 1.0f);
  tw.Advance(0.5f);
  EXPECT_FALSE(offer->gameObject().activeInHierarchy());
  EXPECT_TRUE(hud->gameObject().activeInHierarchy());
  EXPECT_GE(float(hud->timer), hudTimer) << "the star timer goes on, it does not start again";
  run->currentGameTime = 3.0f;
  RewardManager::Instance()->ManageAllRewards();
  EXPECT_FLOAT_EQ(run->currentGameTime, 3.0f) << "the request was paid once";
}

// A video that is closed early gives nothing: the offer stays and the run stays stopped.
TEST_F(FreeTimeTest, ASkippedVideoGivesNothing) {
  GameObject::Find("WatchVideo")->GetComponent<Button>()->Press();
  ASSERT_TRUE(ShowingNetwork().has_value());
  CloseAd();
  EXPECT_FLOAT_EQ(run->currentGameTime, 10.0f);
  EXPECT_TRUE(offer->gameObject().activeInHierarchy());
  EXPECT_EQ(Time::timeScale, 0.0f);
}

TEST_F(FreeTimeTest, SkipEndsTheTimeAndKeepsTheClockStopped) {
  GameObject::Find("SkipButton")->GetComponent<Button>()->Press();
  EXPECT_FLOAT_EQ(run->currentGameTime, 0.0f);
  EXPECT_EQ(Time::timeScale, 0.0f);
  EXPECT_FALSE(offer->gameObject().activeInHierarchy());
  tw.Frames(2);
  GameObject* failed = GameObject::Find("LevelFailController");
  ASSERT_NE(failed, nullptr) << "the run ends on the level-failed screen";
  EXPECT_TRUE(failed->activeInHierarchy());
}
