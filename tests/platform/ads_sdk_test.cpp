/*
 * Plays the ad networks against a simulator in a headless world and checks what the game notices:
 * load answers, a held clock and input, rewards, banners and the interstitial cap. A typical test
 * starts a load, advances past the one-second latency, calls Show, runs a frame for the overlay to
 * open, ends the ad through Simulator or a click, and runs another frame for the callbacks. Those
 * frames matter, because neither a load nor a show answers inside its own call. The networks share
 * one overlay and one cap, so an ad of one can hold back an ad of another.
 */
#include "platform/ads_sdk.h"

#include <gtest/gtest.h>

#include "platform/audio.h"
#include "platform/clock.h"
#include "platform/config.h"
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

// Most tests here build on this set-up; the cap tests derive from it and turn the cap on again
// themselves.
class AdsSdkTest : public testing_support::WorldTest {
 protected:
  void SetUp() override {
    // A fixed size makes positions predictable: the screen's centre is (960, 540), where the tests
    // click and where the banner is centred.
    Screen::SetSize(1920, 1080);
    tw.world().AddSystem<InputSystem>();
    tw.world().AddSystem<UISystem>();
    tw.world().AddSystem<ads::AdsSystem>();
    // The tests wait 1.1 s for a load: the latency plus a margin of a few frames.
    Simulator::SetLatency(1.0f);
    // The frequency cap has tests of its own below; the rest show interstitials at once.
    Simulator::SetInterstitialCap(0, 0);
  }
  // A game button under everything, to see whether input reaches the game.
  Button* GameButton(int* clicks) {
    GameObject& canvas = CreateGameObject("GameCanvas");
    canvas.AddComponent<Canvas>();
    GameObject& go = CreateGameObject("Play", &canvas.transform());
    // It covers the whole screen, so a click that got past the ad would be counted wherever it
    // landed.
    go.AddComponent<RectTransform>()->Anchor({0.5f, 0.5f}, {1920, 1080});
    go.AddComponent<Image>();
    auto* b = go.AddComponent<Button>();
    // The listener keeps the caller's pointer, so that int must outlive the button.
    b->onClick.AddListener([clicks] { ++*clicks; });
    return b;
  }
  // Press and release fall in separate frames because the UI has to see the button go down before
  // it comes up to call it a click.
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

// The load is looked at on both sides of its latency: at 0.9 s nothing is loaded, at 1.1 s the
// answer is in. NoFill and Fail both leave the ad unloaded and differ in their message.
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
    // The sum is zero only if the loaded count is 0 and the failure text is still empty, so one
    // check covers both callbacks.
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
  // Show only asks for the ad; the overlay, the opening event and the stopped clock come with the
  // next frame.
  EXPECT_EQ(opened, 0);
  tw.Frames(1);
  EXPECT_EQ(opened, 1);
  ASSERT_TRUE(Simulator::Current());
  EXPECT_EQ(Time::timeScale, 0.0f);
  EXPECT_TRUE(Audio::pause());

  // The game sets its clock during the ad (a delayed step): held, and restored at the close.
  Time::timeScale = 1.0f;
  // The ad notices the game's new scale in this frame, keeps it for later and puts 0 back. After
  // the close the scale is therefore 1, the game's latest wish, and not the 0.2 from before the
  // ad.
  tw.Frames(1);
  EXPECT_EQ(Time::timeScale, 0.0f);
  // Taken while the ad is up and compared exactly after the close, since even one frame of game
  // time would be too much.
  float gameTime = Time::time;
  Input::QueueKey(KeyCode::Escape, true);
  tw.Frames(1);
  Input::QueueKey(KeyCode::Escape, false);
  EXPECT_TRUE(Simulator::Current()) << "no close before its 2 s";
  ClickAt({960, 540});
  EXPECT_EQ(gameClicks, 0) << "a click on the ad never reaches the game";
  GameObject* close = GameObject::Find("AdCloseButton");
  // Before its time the close button may be missing or merely hidden; the test accepts either.
  EXPECT_TRUE(close == nullptr || !close->activeInHierarchy());

  tw.Advance(2.0f);
  close = GameObject::Find("AdCloseButton");
  ASSERT_TRUE(close && close->activeInHierarchy());
  // The button's place is asked from the layout, so the test still hits it if the overlay is
  // rearranged.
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

// The overlay is built once and shown again for every ad: a press held on its close button
// through one ad's close must not close the next one on release.
TEST_F(AdsSdkTest, TheNextAdTakesNoClickThatBeganBeforeItAppeared) {
  // The rewarded video is one shared object, so both ads in this test go through the same instance
  // and the same handler.
  auto& video = admob::RewardBasedVideoAd::Instance();
  int rewarded = 0;
  video.events().OnAdRewarded = [&](const std::string&, double) { ++rewarded; };
  // An ASSERT in a lambda leaves only the lambda, so the test itself goes on after a failure in
  // here.
  auto showVideo = [&] {
    video.LoadAd(admob::AdRequest::Builder().Build(), "unit");
    tw.Advance(1.1f);
    ASSERT_TRUE(video.IsLoaded());
    video.Show();
    tw.Frames(1);
    ASSERT_TRUE(Simulator::Current());
  };
  showVideo();
  GameObject* close = GameObject::Find("AdCloseButton");
  ASSERT_TRUE(close && close->activeInHierarchy()) << "a rewarded video may be closed at once";
  Vector2 at = PlacementOf(*close).rect.center();
  Input::QueueMouseMove(at);
  // Only the press is queued; the button stays down while the first ad goes and the second one
  // loads and opens.
  Input::QueueMouseButton(0, true);
  tw.Frames(1);
  ASSERT_TRUE(Simulator::Close());  // the first ad goes (the back key, say) while held
  tw.Frames(1);
  showVideo();
  // The release lands on the close button of the second ad, at the very spot where the press began
  // on the first. It must not count as a click, as this ad never saw the press.
  Input::QueueMouseButton(0, false);
  tw.Frames(1);
  EXPECT_TRUE(Simulator::Current()) << "the release of the old press closed the new ad";
  // Past the 5 s countdown, so the reward falls due while the ad is still open.
  tw.Advance(5.1f);
  EXPECT_EQ(rewarded, 1) << "so the player is paid for watching it";
  ClickAt(at);
  EXPECT_FALSE(Simulator::Current()) << "a press that began on the ad closes it";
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
    // The reward is checked before the close: it comes from the countdown running out, not from
    // closing.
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
  // No load call follows, because this network fetches its ads by itself once initialised.
  vendorads::Initialize("game");
  tw.Advance(1.1f);
  ASSERT_TRUE(vendorads::IsReady(vendorads::kRewardedPlacement));
  ad->Show();
  std::vector<vendorads::ShowResult> results;
  // The other ad was asked for first and takes the overlay. This request is not queued behind it:
  // its callback gets Failed and the loaded ad is not used up.
  vendorads::Show(vendorads::kRewardedPlacement,
                  {[&](vendorads::ShowResult r) { results.push_back(r); }});
  tw.Frames(1);
  EXPECT_EQ(Simulator::Current()->network, Network::AdMob);
  EXPECT_EQ(results, std::vector<vendorads::ShowResult>{vendorads::ShowResult::Failed});
  EXPECT_TRUE(vendorads::IsReady(vendorads::kRewardedPlacement)) << "the refused ad stays ready";
  // The first ad has to end before the overlay is free for the second request.
  ASSERT_TRUE(Simulator::Complete());
  tw.Frames(1);
  vendorads::Show(vendorads::kRewardedPlacement,
                  {[&](vendorads::ShowResult r) { results.push_back(r); }});
  tw.Frames(1);
  ASSERT_TRUE(Simulator::Skip());
  tw.Frames(1);
  EXPECT_EQ(results.back(), vendorads::ShowResult::Skipped);
  // A shown ad is used up, so readiness after one more latency means that a new one was fetched.
  tw.Advance(1.1f);
  EXPECT_TRUE(vendorads::IsReady(vendorads::kRewardedPlacement)) << "the network refills by itself";
}

TEST_F(AdsSdkTest, ABannerIsDrawnAtItsPositionOnceLoadedAndShown) {
  admob::BannerView banner("unit", admob::AdSize::Banner(), admob::AdPosition::Bottom);
  banner.LoadAd(admob::AdRequest::Builder().AddExtra("color_bg", "9B30FF").Build());
  // Show comes before the load has answered and is remembered: the banner appears after the
  // latency without a second call.
  banner.Show();
  tw.Frames(1);
  EXPECT_EQ(Simulator::VisibleBanners(), 0) << "not before it loaded";
  tw.Advance(1.1f);
  ASSERT_EQ(Simulator::VisibleBanners(), 1);
  GameObject* view = GameObject::Find("AdBanner1(Banner)");
  ASSERT_NE(view, nullptr);
  Rect r = PlacementOf(*view).rect;
  // A bottom edge at 0 for a bottom banner also tells that y counts upwards from the foot of the
  // screen.
  EXPECT_FLOAT_EQ(r.y, 0.0f);
  // Left edge plus half the width is the banner's middle, which must be half of 1920.
  EXPECT_FLOAT_EQ(r.x + r.width / 2, 960.0f);
  EXPECT_FLOAT_EQ(r.width, 640.0f);  // 320 points of 2 canvas units
  // Hiding only deactivates the object and the view still counts as live; Destroy removes both the
  // view and its object.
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
  // The text is distinctive, so finding it in a log line cannot be chance.
  const std::string signature = "s3cr3t-signature-0123456789";
  EXPECT_FALSE(chartboost::HasInterstitial(chartboost::kDefaultLocation));
  // The app has to be created before anything is cached; until then the network reports no
  // interstitial.
  chartboost::CreateWithAppId("app", signature);
  chartboost::CacheInterstitial(chartboost::kDefaultLocation);
  chartboost::CacheRewardedVideo(chartboost::kDefaultLocation);
  int completed = 0;
  // The listener refers to a local counter, so it is removed by its id before the test returns.
  int id = chartboost::AddRewardedVideoCompleted([&](const std::string&, int) { ++completed; });
  tw.Advance(1.1f);
  ASSERT_TRUE(chartboost::HasRewardedVideo(chartboost::kDefaultLocation));
  chartboost::ShowRewardedVideo(chartboost::kDefaultLocation);
  tw.Frames(1);
  Simulator::Complete();
  tw.Frames(1);
  EXPECT_EQ(completed, 1);
  chartboost::RemoveRewardedVideoCompleted(id);
  // Showing used up the cached video, and no new one is there until it is cached again.
  EXPECT_FALSE(chartboost::HasRewardedVideo(chartboost::kDefaultLocation));
  // The log is searched last, so it covers creating, caching, showing and completing.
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
    // Disposed while the load is still pending. The ad object stays in scope past the latency, so
    // the silence comes from Dispose and not from its destruction.
    ad.Dispose();
    EXPECT_EQ(fbaudience::LiveAdObjects(), 0);
    tw.Advance(1.1f);
  }
  EXPECT_EQ(loaded, 0);
}

// The video is watched to its end, but with validation off the outcome is reported as a failure
// and the success callback stays silent. Paying on completion alone would be wrong here.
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

// ---- the frequency cap all networks share

// One interstitial of each network, loaded and kept loaded; which of them read as ready.
struct EveryInterstitial {
  admob::InterstitialAd admob{"unit"};
  fbaudience::InterstitialAd facebook{"placement"};

  // This only starts the loads; the caller must let the latency pass before Ready can count them.
  EveryInterstitial() {
    admob.LoadAd(admob::AdRequest::Builder().Build());
    facebook.LoadAd();
    chartboost::CreateWithAppId("app", "signature");
    chartboost::CacheInterstitial(chartboost::kDefaultLocation);
    vendorads::Initialize("game");
  }
  // One point for each network, so 4 means all are available, 3 that one is used up and 0 that all
  // are held back.
  int Ready() const {
    return int(admob.IsLoaded()) + int(facebook.IsValid()) +
           int(chartboost::HasInterstitial(chartboost::kDefaultLocation)) +
           int(vendorads::IsReady());
  }
};

class AdsCapTest : public AdsSdkTest {
 protected:
  // Runs frames up to `seconds` of real time since start.
  void AdvanceTo(double seconds) {
    while (Time::TicksToSeconds(Time::realtimeTicks) + 1e-9 < seconds) tw.Frames(1);
  }
  // Shows the first network that reads ready and closes it after `onScreen` seconds.
  void ShowOne(EveryInterstitial& ads, float onScreen) {
    // The order is fixed, so with all four ready it is always the AdMob ad that goes and the
    // others that remain.
    if (ads.admob.IsLoaded())
      ads.admob.Show();
    else if (ads.facebook.IsValid())
      ads.facebook.Show();
    else if (chartboost::HasInterstitial(chartboost::kDefaultLocation))
      chartboost::ShowInterstitial(chartboost::kDefaultLocation);
    else if (vendorads::IsReady())
      vendorads::Show();
    // The overlay opens in this frame, so the time on screen is counted from here.
    tw.Frames(1);
    ASSERT_TRUE(Simulator::Current());
    tw.Advance(onScreen);
    ASSERT_TRUE(Simulator::Close());
    tw.Frames(1);
  }
};

// Loading and being allowed to show are separate: ads load during the grace but read as not ready
// until it is over. The interval then starts at a close and holds for the networks that showed
// nothing too.
TEST_F(AdsCapTest, NoInterstitialOfAnyNetworkInTheGraceNorWithinTheIntervalOfTheLastClose) {
  Simulator::SetInterstitialCap(60, 180);
  EveryInterstitial ads;
  tw.Advance(1.1f);
  EXPECT_EQ(ads.Ready(), 0) << "all four are loaded, but the first minute is held back";
  EXPECT_FALSE(ads.facebook.Show()) << "a show asked for anyway is refused";
  // A second ad of the same network loads during the grace as well, and this must not let the
  // first one through.
  admob::InterstitialAd late("unit");
  late.LoadAd(admob::AdRequest::Builder().Build());
  tw.Frames(1);
  EXPECT_FALSE(ads.admob.IsLoaded());
  tw.Frames(1);
  EXPECT_FALSE(Simulator::Current());

  // Both sides of the limit are checked: still capped at 59.9 s, free at 60.0 s.
  AdvanceTo(59.9);
  EXPECT_TRUE(Simulator::InterstitialCapped());
  EXPECT_EQ(ads.Ready(), 0);
  AdvanceTo(60.0);
  EXPECT_FALSE(Simulator::InterstitialCapped());
  EXPECT_EQ(ads.Ready(), 4) << "what loaded during the grace was kept for after it";

  // On screen for 10 s: the interval runs from the close, at 70 s.
  ShowOne(ads, 10.0f);
  // Read from the clock rather than taken as 70, since time moves in whole frames and showing and
  // closing take a few of them.
  double closedAt = Time::TicksToSeconds(Time::realtimeTicks);
  EXPECT_EQ(ads.Ready(), 0) << "the three others wait too";
  AdvanceTo(closedAt + 179.9);
  EXPECT_EQ(ads.Ready(), 0);
  EXPECT_EQ(vendorads::IsReady(vendorads::kRewardedPlacement), true)
      << "rewarded videos are never capped";
  AdvanceTo(closedAt + 180.0);
  EXPECT_EQ(ads.Ready(), 3) << "the one shown is gone; the other three are back";
}

TEST_F(AdsCapTest, RewardedVideosShowAtAnyTimeAndStartNoInterval) {
  Simulator::SetInterstitialCap(60, 180);
  auto& video = admob::RewardBasedVideoAd::Instance();
  video.LoadAd(admob::AdRequest::Builder().Build(), "unit");
  tw.Advance(1.1f);
  ASSERT_TRUE(video.IsLoaded());
  video.Show();
  tw.Frames(1);
  ASSERT_TRUE(Simulator::Current());
  EXPECT_EQ(Simulator::Current()->kind, Kind::Rewarded);
  Simulator::Complete();
  // The view ended a little after the first second. Had it started the 180 s interval, the cap
  // would still hold here, until about 181 s.
  AdvanceTo(60.0);
  EXPECT_FALSE(Simulator::InterstitialCapped()) << "a rewarded view does not count";
}

TEST_F(AdsCapTest, ZeroAndZeroLiftTheCap) {
  Simulator::SetInterstitialCap(0, 0);
  EveryInterstitial ads;
  tw.Advance(1.1f);
  // Little more than a second has passed, so a grace of any length beyond that would show up as
  // fewer than four.
  EXPECT_EQ(ads.Ready(), 4);
  ShowOne(ads, 2.0f);
  EXPECT_EQ(ads.Ready(), 3) << "the next may follow at once";
}

// A plain test without the fixture, as each case needs a world of its own and the fixture's set-up
// would switch the cap off. In the last case a negative number and a word in quotes both fall back
// to 60 and 180.
TEST(AdsCapSettings, TheFiguresComeFromTheAdsSettingsAndABadOneKeepsItsDefault) {
  struct Case {
    const char* settings;
    double grace, interval;
  } cases[] = {
      {nullptr, 60, 180},  // the shipped settings file
      {"", 60, 180},       // none: the built-in figures
      {"[ads]\ninterstitial_grace_seconds = 5\ninterstitial_interval_seconds = 7.5", 5, 7.5},
      {"[ads]\ninterstitial_grace_seconds = -1\ninterstitial_interval_seconds = \"soon\"", 60, 180},
  };
  for (const Case& c : cases) {
    // The whole body runs once per case, so the trace tells which settings a failure belongs to.
    SCOPED_TRACE(c.settings ? c.settings : "shipped");
    {
      // A fresh engine forgets settings given as text, so they come after it.
      testing_support::TestWorld tw;
      if (c.settings)
        Config::LoadFromText(c.settings);
      else
        Config::Reload();
      // Added only after the settings are in place, so the system starts with this case's figures.
      tw.world().AddSystem<ads::AdsSystem>();
      auto capped = [&] { return Simulator::InterstitialCapped(); };
      // The small tolerance keeps a rounding error in the summed time from costing an extra frame
      // at the limit.
      auto advanceTo = [&](double s) {
        while (Time::TicksToSeconds(Time::realtimeTicks) + 1e-9 < s) tw.Frames(1);
      };
      // With a grace of 5 the cap must hold at 4.9 s and be gone at 5 s.
      advanceTo(c.grace - 0.1);
      EXPECT_TRUE(capped());
      advanceTo(c.grace);
      EXPECT_FALSE(capped());
      // One interstitial has to be shown and closed, because the interval starts only with a
      // close.
      vendorads::Initialize("game");
      tw.Advance(1.1f);
      vendorads::Show();
      tw.Frames(1);
      ASSERT_TRUE(Simulator::Close());
      tw.Frames(1);
      double closedAt = Time::TicksToSeconds(Time::realtimeTicks);
      // With an interval of 7.5 the cap holds 7.4 s after the close and is gone at 7.5 s.
      advanceTo(closedAt + c.interval - 0.1);
      EXPECT_TRUE(capped());
      advanceTo(closedAt + c.interval);
      EXPECT_FALSE(capped());
    }
  }
  // The settings are global, so the shipped ones are read again; otherwise later tests would run
  // with the last case's text.
  Config::Reload();
}

}  // namespace
