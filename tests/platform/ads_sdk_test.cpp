#include "platform/ads_sdk.h"

#include <gtest/gtest.h>

#include "platform/audio.h"
#include "platform/clock.h"
#include "platform/input.h"
#include "platform/render.h"
#include "platform/ui.h"
#include "support/test_world.h"

using namespace engine;
using ads::Answer;
using ads::Kind;
using ads::Network;
using ads::Simulator;

namespace {

class AdsSdkTest : public testing_support::WorldTest {
 protected:
  void SetUp() override {
    Screen::SetSize(1920, 1080);
    tw.world().AddSystem<InputSystem>();
    tw.world().AddSystem<UISystem>();
    tw.world().AddSystem<ads::AdsSystem>();
    Simulator::SetLatency(1.0f);
  }
  // A game button under everything, to see whether input reaches the game.
  Button* GameButton(int* clicks) {
    GameObject& canvas = CreateGameObject("GameCanvas");
    canvas.AddComponent<Canvas>();
    GameObject& go = CreateGameObject("Play", &canvas.transform());
    go.AddComponent<RectTransform>()->Anchor({0.5f, 0.5f}, {1920, 1080});
    go.AddComponent<Image>();
    auto* b = go.AddComponent<Button>();
    b->onClick.AddListener([clicks] { ++*clicks; });
    return b;
  }
  void ClickAt(Vector2 p) {
    Input::QueueMouseMove(p);
    Input::QueueMouseButton(0, true);
    tw.Frames(1);
    Input::QueueMouseButton(0, false);
    tw.Frames(1);
  }
  std::unique_ptr<admob::InterstitialAd> LoadedInterstitial() {
    auto ad = std::make_unique<admob::InterstitialAd>("unit");
    ad->LoadAd(admob::AdRequest::Builder().Build());
    tw.Advance(1.1f);
    return ad;
  }
};

TEST_F(AdsSdkTest, ALoadAnswersAfterItsLatencyAsTheNetworkIsSet) {
  struct Case {
    Answer answer;
    bool loaded;
    const char* message;
  } cases[] = {{Answer::Fill, true, ""},
               {Answer::NoFill, false, "No fill"},
               {Answer::Fail, false, "Internal error"}};
  for (const Case& c : cases) {
    Simulator::SetAnswer(Network::AdMob, Kind::Interstitial, c.answer);
    admob::InterstitialAd ad("unit");
    int loaded = 0;
    std::string failed;
    ad.events().OnAdLoaded = [&] { ++loaded; };
    ad.events().OnAdFailedToLoad = [&](const std::string& m) { failed = m; };
    ad.LoadAd(admob::AdRequest::Builder().Build());
    EXPECT_EQ(loaded + failed.size(), 0u) << "nothing answers inside the call";
    tw.Advance(0.9f);
    EXPECT_FALSE(ad.IsLoaded());
    tw.Advance(0.2f);
    EXPECT_EQ(ad.IsLoaded(), c.loaded);
    EXPECT_EQ(loaded, c.loaded ? 1 : 0);
    EXPECT_NE(failed.find(c.message), std::string::npos) << failed;
  }
}

TEST_F(AdsSdkTest, AnInterstitialHoldsTheGameUntilClosedAndTakesItsInput) {
  int gameClicks = 0;
  GameButton(&gameClicks);
  auto ad = LoadedInterstitial();
  int opened = 0, closed = 0;
  ad->events().OnAdOpening = [&] { ++opened; };
  ad->events().OnAdClosed = [&] { ++closed; };
  Time::timeScale = 0.2f;  // slow motion before the ad
  ad->Show();
  EXPECT_EQ(opened, 0);
  tw.Frames(1);
  EXPECT_EQ(opened, 1);
  ASSERT_TRUE(Simulator::Current());
  EXPECT_EQ(Time::timeScale, 0.0f);
  EXPECT_TRUE(Audio::pause());

  // The game sets its clock during the ad (a delayed step): held, and restored at the close.
  Time::timeScale = 1.0f;
  tw.Frames(1);
  EXPECT_EQ(Time::timeScale, 0.0f);
  float gameTime = Time::time;
  Input::QueueKey(KeyCode::Escape, true);
  tw.Frames(1);
  Input::QueueKey(KeyCode::Escape, false);
  EXPECT_TRUE(Simulator::Current()) << "no close before its 2 s";
  ClickAt({960, 540});
  EXPECT_EQ(gameClicks, 0) << "a click on the ad never reaches the game";
  GameObject* close = GameObject::Find("AdCloseButton");
  EXPECT_TRUE(close == nullptr || !close->activeInHierarchy());

  tw.Advance(2.0f);
  close = GameObject::Find("AdCloseButton");
  ASSERT_TRUE(close && close->activeInHierarchy());
  ScreenPlacement place = PlacementOf(*close);
  ClickAt(place.rect.center());
  EXPECT_FALSE(Simulator::Current());
  EXPECT_EQ(closed, 1);
  EXPECT_FLOAT_EQ(Time::timeScale, 1.0f);
  EXPECT_FALSE(Audio::pause());
  EXPECT_EQ(Time::time, gameTime) << "game time stood still under the ad";
  EXPECT_EQ(gameClicks, 0);
  EXPECT_FALSE(ad->IsLoaded()) << "an ad object shows once";
}

TEST_F(AdsSdkTest, ARewardedVideoPaysOnlyWhenItsCountdownRanOut) {
  auto& video = admob::RewardBasedVideoAd::Instance();
  int rewarded = 0, closed = 0;
  video.events().OnAdRewarded = [&](const std::string&, double) { ++rewarded; };
  video.events().OnAdClosed = [&] { ++closed; };
  for (bool watch : {false, true}) {
    video.LoadAd(admob::AdRequest::Builder().Build(), "unit");
    tw.Advance(1.1f);
    ASSERT_TRUE(video.IsLoaded());
    video.Show();
    tw.Advance(watch ? 5.1f : 4.5f);
    EXPECT_EQ(rewarded, watch ? 1 : 0);
    ASSERT_TRUE(Simulator::Close());
    tw.Frames(1);
  }
  EXPECT_EQ(rewarded, 1);
  EXPECT_EQ(closed, 2);
}

TEST_F(AdsSdkTest, OneOverlayAtATime) {
  auto ad = LoadedInterstitial();
  Simulator::SetAnswer(Network::Vendor, Kind::Rewarded, Answer::Fill);
  vendorads::Initialize("game");
  tw.Advance(1.1f);
  ASSERT_TRUE(vendorads::IsReady(vendorads::kRewardedPlacement));
  ad->Show();
  std::vector<vendorads::ShowResult> results;
  vendorads::Show(vendorads::kRewardedPlacement,
                  {[&](vendorads::ShowResult r) { results.push_back(r); }});
  tw.Frames(1);
  EXPECT_EQ(Simulator::Current()->network, Network::AdMob);
  EXPECT_EQ(results, std::vector<vendorads::ShowResult>{vendorads::ShowResult::Failed});
  EXPECT_TRUE(vendorads::IsReady(vendorads::kRewardedPlacement)) << "the refused ad stays ready";
  ASSERT_TRUE(Simulator::Complete());
  tw.Frames(1);
  vendorads::Show(vendorads::kRewardedPlacement,
                  {[&](vendorads::ShowResult r) { results.push_back(r); }});
  tw.Frames(1);
  ASSERT_TRUE(Simulator::Skip());
  tw.Frames(1);
  EXPECT_EQ(results.back(), vendorads::ShowResult::Skipped);
  tw.Advance(1.1f);
  EXPECT_TRUE(vendorads::IsReady(vendorads::kRewardedPlacement)) << "the network refills by itself";
}

TEST_F(AdsSdkTest, ABannerIsDrawnAtItsPositionOnceLoadedAndShown) {
  admob::BannerView banner("unit", admob::AdSize::Banner(), admob::AdPosition::Bottom);
  banner.LoadAd(admob::AdRequest::Builder().AddExtra("color_bg", "9B30FF").Build());
  banner.Show();
  tw.Frames(1);
  EXPECT_EQ(Simulator::VisibleBanners(), 0) << "not before it loaded";
  tw.Advance(1.1f);
  ASSERT_EQ(Simulator::VisibleBanners(), 1);
  GameObject* view = GameObject::Find("AdBanner1(Banner)");
  ASSERT_NE(view, nullptr);
  Rect r = PlacementOf(*view).rect;
  EXPECT_FLOAT_EQ(r.y, 0.0f);
  EXPECT_FLOAT_EQ(r.x + r.width / 2, 960.0f);
  EXPECT_FLOAT_EQ(r.width, 640.0f);  // 320 points of 2 canvas units
  banner.Hide();
  tw.Frames(1);
  EXPECT_FALSE(view->activeInHierarchy());
  EXPECT_EQ(admob::LiveBannerViews(), 1);
  banner.Destroy();
  tw.Frames(1);
  EXPECT_EQ(admob::LiveBannerViews(), 0);
  EXPECT_EQ(GameObject::Find("AdBanner1(Banner)"), nullptr);
}

TEST_F(AdsSdkTest, ChartboostCachesAfterInitialisingAndNeverLogsItsSignature) {
  const std::string signature = "s3cr3t-signature-0123456789";
  EXPECT_FALSE(chartboost::HasInterstitial(chartboost::kDefaultLocation));
  chartboost::CreateWithAppId("app", signature);
  chartboost::CacheInterstitial(chartboost::kDefaultLocation);
  chartboost::CacheRewardedVideo(chartboost::kDefaultLocation);
  int completed = 0;
  int id = chartboost::AddRewardedVideoCompleted([&](const std::string&, int) { ++completed; });
  tw.Advance(1.1f);
  ASSERT_TRUE(chartboost::HasRewardedVideo(chartboost::kDefaultLocation));
  chartboost::ShowRewardedVideo(chartboost::kDefaultLocation);
  tw.Frames(1);
  Simulator::Complete();
  tw.Frames(1);
  EXPECT_EQ(completed, 1);
  chartboost::RemoveRewardedVideoCompleted(id);
  EXPECT_FALSE(chartboost::HasRewardedVideo(chartboost::kDefaultLocation));
  for (const LogLine& line : tw.log().Lines())
    EXPECT_EQ(line.text.find(signature), std::string::npos) << line.text;
}

TEST_F(AdsSdkTest, ADisposedFacebookAdSendsNothingMore) {
  int loaded = 0;
  {
    fbaudience::InterstitialAd ad("placement");
    ad.events().InterstitialAdDidLoad = [&] { ++loaded; };
    ad.LoadAd();
    EXPECT_EQ(fbaudience::LiveAdObjects(), 1);
    ad.Dispose();
    EXPECT_EQ(fbaudience::LiveAdObjects(), 0);
    tw.Advance(1.1f);
  }
  EXPECT_EQ(loaded, 0);
}

TEST_F(AdsSdkTest, AnUnvalidatedFacebookRewardReportsItsFailure) {
  Simulator::SetRewardValidated(false);
  fbaudience::RewardedVideoAd ad("placement");
  int succeeded = 0, failed = 0;
  ad.events().RewardedVideoAdDidSucceed = [&] { ++succeeded; };
  ad.events().RewardedVideoAdDidFail = [&] { ++failed; };
  ad.LoadAd();
  tw.Advance(1.1f);
  ASSERT_TRUE(ad.Show());
  tw.Frames(1);
  Simulator::Complete();
  tw.Frames(1);
  EXPECT_EQ(succeeded, 0);
  EXPECT_EQ(failed, 1);
}

}  // namespace
