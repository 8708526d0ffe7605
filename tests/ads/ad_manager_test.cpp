/*
 * Drives the ad manager against simulated networks and simulated time. A test configures the
 * manager through a callback, lets loads arrive by advancing the clock, requests an ad, and then
 * checks the network on screen, the log and the player's rewards. Rewards are asked for by setting
 * fields of RewardManager before ShowSequence, and a request must end either paid or withdrawn.
 * The plain tests cover rotation, banners, object release and the date gate; the parameterised
 * suites run the reward, withdrawal and failover rules over tables of cases.
 */
#include "ads/ad_manager.h"

#include <gtest/gtest.h>

#include <limits>

#include "ads/ads_fixture.h"

using namespace engine;
using ads::Answer;
using ads::Kind;
using ads::Network;
using ads::Simulator;
using ads_testing::Sequence;

namespace {

class AdManagerTest : public ads_testing::AdsFixture {};

// The skipped first request takes no turn, but a turn whose network cannot show is still used up.
// Requests two to five therefore fall on Chartboost, AdMob, Chartboost and AdMob.
TEST_F(AdManagerTest, ARotationSkipsItsFirstRequestAndFallsOverOnce) {
  AdManager& m = Managers([](AdManager& a) {
    a.adSequences = {Sequence({AdNetwork::CHARTBOOST, AdNetwork::ADMOBINTERSTITIAL},
                              AdNetwork::VENDORADS, true)};
  });
  SettleStartup();
  m.ShowSequence(0);  // the first request after launch: nothing, and the rotation stays
  EXPECT_FALSE(ShowingNetwork());
  EXPECT_FALSE(chartboost::IsInitialized());
  m.ShowSequence(0);  // Chartboost is set up by this first show, the vendor network too
  EXPECT_FALSE(ShowingNetwork());
  EXPECT_TRUE(tw.log().Contains("Chartboost interstitial not cached."));
  EXPECT_TRUE(tw.log().Contains("Chartboost initialized. key: "));
  // Just past the answer time, so what the previous request asked of Chartboost and the vendor
  // network has arrived.
  tw.Advance(latency + 0.1f);
  m.ShowSequence(0);  // AdMob is only requested now: its failover, the vendor network, shows
  EXPECT_EQ(ShowingNetwork(), Network::Vendor);
  EXPECT_TRUE(tw.log().Contains("Interstitial is not ready yet."));
  CloseAd();
  m.ShowSequence(0);  // Chartboost again, cached by now
  EXPECT_EQ(ShowingNetwork(), Network::Chartboost);
  EXPECT_TRUE(tw.log().Contains("Chartboost show interstitial called."));
  CloseAd();
  tw.Advance(latency + 0.1f);  // the AdMob interstitial asked for two requests ago
  m.ShowSequence(0);
  EXPECT_EQ(ShowingNetwork(), Network::AdMob);
  // Setting up Chartboost logs a line about its key, so each captured line is searched to prove
  // that the signature is not written out with it.
  for (const LogLine& line : tw.log().Lines())
    EXPECT_EQ(line.text.find("chartboost-signature-secret"), std::string::npos) << line.text;
}

TEST_F(AdManagerTest, WithoutSkipTheFirstRequestShowsAndEachRequestLogsItsTurn) {
  AdManager& m = Managers([](AdManager& a) {
    a.adSequences = {
        Sequence({AdNetwork::FACEBOOKINTERSTITIAL, AdNetwork::EMPTY}, AdNetwork::VENDORADS, false)};
  });
  SettleStartup();
  // Start-up lines are dropped so that index 0 below is the first line written by the request
  // itself.
  tw.log().Clear();
  m.ShowSequence(0);
  EXPECT_EQ(ShowingNetwork(), Network::Facebook);
  EXPECT_TRUE(tw.log().Contains("FACEBOOKINTERSTITIAL"));
  ASSERT_GE(tw.log().Lines().size(), 2u);
  EXPECT_EQ(tw.log().Lines()[0].text, "1");
  CloseAd();
  m.ShowSequence(0);  // EMPTY shows nothing and does not fall over to the vendor network
  EXPECT_FALSE(ShowingNetwork());
  // A show sets this network up on demand, so finding it uninitialised proves that the failover
  // was not even tried.
  EXPECT_FALSE(vendorads::isInitialized());
}

TEST_F(AdManagerTest, NumbersOutsideTheSequencesAndEmptyRotationsAreIgnored) {
  AdManager& m = Managers([](AdManager& a) {
    a.adSequences = {Sequence({AdNetwork::ADMOBREWARDEDVIDEO}, AdNetwork::EMPTY, false),
                     Sequence({}, AdNetwork::ADMOBREWARDEDVIDEO, false)};
  });
  SettleStartup();
  RewardManager::Instance()->RewardType_Gift = 1;  // rewarded sequences show only when asked
  m.ShowSequence(0);
  EXPECT_EQ(ShowingNetwork(), Network::AdMob);
  CloseAd();
  ASSERT_EQ(m.currentSeqNum, 0);
  // Sequence 1 exists but has an empty rotation, 2 and 7 lie past the two sequences, and the last
  // two are negative. None of them may show an ad or replace the 0 left by the valid request.
  for (int n : {1, 2, 7, -1, -100}) {
    m.ShowSequence(n);
    EXPECT_FALSE(ShowingNetwork()) << n;
    EXPECT_EQ(m.currentSeqNum, 0) << n;
  }
}

TEST_F(AdManagerTest, TheAdMobInterstitialStopsForTheRunAfter21Failures) {
  // Set before the manager is created, so that its very first load already meets the failing
  // answer.
  Simulator::SetAnswer(Network::AdMob, Kind::Interstitial, Answer::Fail);
  AdManager& m = Managers();
  EXPECT_FALSE(m.ShowAdmobInterstitial());
  // Each failure is followed by another load, so 21 answer times and a second to spare are enough
  // to reach the limit.
  tw.Advance(21 * latency + 1.0f);
  EXPECT_EQ(m.adMob.interstitialFailedCounter, 21);
  EXPECT_TRUE(m.adMob.interstitialStopped);
  // From here a load would succeed, so a show that still fails is due to the stop and not to the
  // network.
  Simulator::SetAnswer(Network::AdMob, Kind::Interstitial, Answer::Fill);
  tw.Advance(latency * 3);
  EXPECT_FALSE(m.ShowAdmobInterstitial());
  EXPECT_TRUE(tw.log().Contains("Interstitial already showed"));
  EXPECT_TRUE(tw.log().Contains(
      "HandleInterstitialFailedToLoad event received with message: Internal error"));
}

TEST_F(AdManagerTest,
       EveryWrapperRequestCarriesTheBackgroundColourAndBannersAreReleasedWhenReplaced) {
  AdManager& m = Managers([](AdManager& a) { a.admobBanner = true; });
  ASSERT_TRUE(m.adMob.bannerView);
  EXPECT_EQ(m.adMob.bannerView->lastRequest().extras().at("color_bg"), "9B30FF");
  m.ShowBanner02();
  m.ShowBanner02();  // a second show without a hide does nothing
  // The main banner and the second banner make two; a repeated show that created another view
  // would make three.
  EXPECT_EQ(admob::LiveBannerViews(), 2);
  m.HideBanner02();
  m.ShowBanner02();
  m.ShowAdmobBannerRectangle();
  m.HideAdmobBannerRectangle();
  m.ShowAdmobBannerRectangle();
  // Five views have been made by now: one main, two second banners and two rectangles. Three
  // remain only if the replaced second banner and rectangle were released.
  EXPECT_EQ(admob::LiveBannerViews(), 3) << "the replaced views were released";
  tw.Advance(latency + 0.1f);
  // The main banner is live but not yet visible, so only the second banner and the rectangle count
  // until ShowBanner is called.
  EXPECT_EQ(Simulator::VisibleBanners(), 2);
  m.ShowBanner();
  tw.Frames(1);
  EXPECT_EQ(Simulator::VisibleBanners(), 3);
  EXPECT_EQ(m.adMob.bannerViewRectangle->lastRequest().extras().at("color_bg"), "9B30FF");
}

TEST_F(AdManagerTest, WithoutTheMainBannerNothingIsRequestedOrShown) {
  AdManager& m = Managers([](AdManager& a) { a.admobBanner = false; });
  m.ShowBanner();
  tw.Advance(latency + 0.1f);
  EXPECT_FALSE(m.adMob.bannerView);
  EXPECT_EQ(admob::LiveBannerViews(), 0);
}

TEST_F(AdManagerTest, FacebookRewardedIsNeverLoadedWhenNotUsedAndPaysOnlyWhenValidated) {
  AdManager& unused = Managers([](AdManager& a) { a.isRewardedUsed = false; });
  SettleStartup();
  EXPECT_FALSE(unused.ShowFbRewardedVideo());
  // The refused show must not start a load behind the scenes either, so a full answer time passes
  // before the object is checked again.
  tw.Advance(latency + 0.1f);
  EXPECT_FALSE(unused.rewardedVideoAd);
  EXPECT_FALSE(unused.ShowFbRewardedVideo());

  // Turning the flag on does not load anything by itself here; the explicit load below provides
  // the video.
  unused.isRewardedUsed = true;
  unused.LoadFbRewardedVideo();
  tw.Advance(latency + 0.1f);
  RewardManager::Instance()->RewardType_Gift = 1;
  // The video will be watched to its end, so the missing validation is the only reason for the
  // gift not to be paid.
  Simulator::SetRewardValidated(false);
  ASSERT_TRUE(unused.ShowFbRewardedVideo());
  tw.Frames(1);
  CompleteAd();
  tw.Frames(1);
  EXPECT_TRUE(tw.log().Contains("Rewarded video ad not validated, or no response from server"));
  EXPECT_EQ(DataCentre::Coins, 0);
}

TEST_F(AdManagerTest, FacebookObjectsAreReleasedBeforeTheyAreReplaced) {
  AdManager& m = Managers();
  SettleStartup();
  // One interstitial and one rewarded object. The loop makes three more of each, and the count
  // returns to 2 only if each replaced object is released.
  EXPECT_EQ(fbaudience::LiveAdObjects(), 2);
  for (int i = 0; i < 3; ++i) {
    m.LoadFbInterstitial();
    m.LoadFbRewardedVideo();
  }
  EXPECT_EQ(fbaudience::LiveAdObjects(), 2);
}

TEST_F(AdManagerTest, TheVendorRewardedPathInitialisesTheNetwork) {
  AdManager& m = Managers();
  // The first call finds no video but sets the network up, which is what lets the same call
  // succeed one answer time later.
  EXPECT_FALSE(m.ShowVendorRewardedVideo(vendorads::kRewardedPlacement));
  EXPECT_TRUE(vendorads::isInitialized());
  tw.Advance(latency + 0.1f);
  RewardManager::Instance()->RewardType_Gift = 1;
  ASSERT_TRUE(m.ShowVendorRewardedVideo(vendorads::kRewardedPlacement));
  tw.Frames(1);
  CompleteAd();
  EXPECT_TRUE(tw.log().Contains("Ad Finished. Rewarding player..."));
  EXPECT_EQ(DataCentre::Coins, 500);
}

TEST_F(AdManagerTest, TheReleaseDateGateOpensAtMidnightOfTheDate) {
  AdManager& m = Managers([](AdManager& a) {
    a.Year = 2019;
    a.Month = 3;
    a.Day = 15;
  });
  std::tm tm{};
  // std::tm counts years from 1900 and months from 0, so 119, 2 and 14 mean 14 March 2019.
  tm.tm_year = 119;
  tm.tm_mon = 2;
  tm.tm_mday = 14;
  tm.tm_hour = 23;
  tm.tm_min = 59;
  // A negative value lets mktime work out whether daylight saving applies to that local time.
  tm.tm_isdst = -1;
  Device::SetNow(std::chrono::system_clock::from_time_t(std::mktime(&tm)));
  EXPECT_FALSE(m.ShowAdsForTimeCheck());
  // One minute after 23:59 is exactly midnight of 15 March, so this also checks that the boundary
  // itself counts as open.
  Device::AdvanceNow(std::chrono::minutes(1));
  EXPECT_TRUE(m.ShowAdsForTimeCheck());
}

TEST_F(AdManagerTest, AnImpossibleReleaseDateKeepsTheGateClosed) {
  AdManager& m = Managers([](AdManager& a) {
    a.Year = 2019;
    a.Month = 2;
    a.Day = 30;
  });
  // This moment lies in 2096, so the gate cannot be closed merely because the date is still to
  // come.
  Device::SetNow(std::chrono::system_clock::from_time_t(4'000'000'000));
  EXPECT_FALSE(m.ShowAdsForTimeCheck());
  EXPECT_TRUE(tw.log().Contains("release date 2019-2-30 is not a day of the calendar"));
  constexpr int kMin = std::numeric_limits<int>::min(), kMax = std::numeric_limits<int>::max();
  // Besides months and days that do not exist, the list has a negative year and the limits of int,
  // which have to be refused without overflow in the date arithmetic.
  for (auto [y, mo, d] : {std::tuple{2019, 13, 1},
                          {2019, 0, 10},
                          {2019, 4, 31},
                          {-5, 1, 1},
                          {kMin, 1, 1},
                          {kMax, 1, 1},
                          {2019, kMin, 1},
                          {2019, 1, kMin}})
    EXPECT_FALSE(AdManager::MidnightOf(y, mo, d)) << y << "-" << mo << "-" << d;
  // 29 February exists in 2020, a leap year, so the check must follow the calendar and not a fixed
  // 28 days.
  EXPECT_TRUE(AdManager::MidnightOf(2020, 2, 29));
}

TEST_F(AdManagerTest, OneManagerSurvivesSceneLoadsAndALaterCopyGoes) {
  // The second scene brings a manager of its own, so loading it creates the duplicate that has to
  // give way.
  int scene = tw.AddScene("Other", [] {
    GameObject& go = CreateGameObject("AdManager");
    go.AddComponent<AdManager>();
  });
  AdManager& m = Managers();
  SceneManager::LoadScene(scene);
  tw.Frames(2);
  // Comparing addresses shows that the first manager stayed; a count of one alone would also fit a
  // replacement.
  EXPECT_EQ(AdManager::Instance(), &m);
  EXPECT_EQ(FindObjectsOfType<AdManager>().size(), 1u);
  EXPECT_TRUE(m.gameObject().SurvivesLoads());
}

class NoManagersTest : public ads_testing::AdsFixture {};

TEST_F(NoManagersTest, ARewardedCompletionWithoutARewardManagerIsSkipped) {
  // Cleared before Managers() sets the objects up; the null check below confirms that there is
  // nobody to pay.
  withRewards = false;
  AdManager& m = Managers();
  EXPECT_EQ(RewardManager::Instance(), nullptr);
  tw.Advance(latency + 0.1f);
  ASSERT_TRUE(m.ShowAdmobRewardedVideo());
  tw.Frames(1);
  CompleteAd();
  tw.Frames(2);
  // The completion ran through without a reward manager and left no ad on screen.
  EXPECT_FALSE(Simulator::Current());
}

}  // namespace

namespace {

// One rewarded placement, the way its video ends, and the placement that shows the next
// video, asked for by another request.
struct RewardedCase {
  const char* name;
  AdNetwork placement;
  Network network;
  // NotValidated is a video watched to its end whose reward the server does not confirm, unlike
  // Skipped, which is closed early.
  enum End { Watched, Skipped, NotValidated } end;
  Network second;
};

// GoogleTest finds this overload by argument-dependent lookup and prints the case name in place of
// the bytes of the struct.
void PrintTo(const RewardedCase& c, std::ostream* os) { *os << c.name; }

class RewardedPlacementTest : public ads_testing::AdsFixture,
                              public testing::WithParamInterface<RewardedCase> {};

int LinesContaining(const LogCapture& log, std::string_view text) {
  int n = 0;
  // The comparison adds 1 or 0, so a line holding the text twice still counts once.
  for (const LogLine& line : log.Lines()) n += line.text.find(text) != std::string::npos;
  return n;
}

TEST_P(RewardedPlacementTest, AVideoPaysOnlyTheRequestThatAskedForItAndOnlyWhenWatched) {
  const RewardedCase& c = GetParam();
  AdManager& m = Managers([&](AdManager& a) {
    a.adSequences = {Sequence({c.placement}, AdNetwork::VENDORADSREWARDEDVIDEO, false)};
  });
  // Both networks are set up ahead of time because a first show would otherwise find nothing
  // cached, and the case would test the failover instead of its own placement.
  m.initializeChartboost();
  m.initializeVendorAds();
  SettleStartup();
  RewardManager* r = RewardManager::Instance();
  r->RewardType_Gift = 1;
  m.ShowSequence(0);
  ASSERT_EQ(ShowingNetwork(), c.network);
  EXPECT_TRUE(m.RewardedViewPending());
  // A skipped video keeps validation on, so that skipping alone has to prevent the payment.
  Simulator::SetRewardValidated(c.end != RewardedCase::NotValidated);
  if (c.end == RewardedCase::Skipped)
    CloseAd();
  else
    CompleteAd();
  tw.Frames(2);
  bool pays = c.end == RewardedCase::Watched;
  EXPECT_EQ(DataCentre::Coins, pays ? 500 : 0);
  EXPECT_FALSE(m.RewardedViewPending()) << "the video told how it ended";
  EXPECT_EQ(r->RewardType_Gift, 0) << "paid or withdrawn, never left for another video";
  EXPECT_EQ(LinesContaining(tw.log(), "RewardType_Gift 1 withdrawn"), pays ? 0 : 1);

  // The next video, asked for by an upgrade, pays the upgrade and nothing else.
  Simulator::SetRewardValidated(true);
  // Longer than the 5 s after which Facebook loads its next rewarded video.
  tw.Advance(6.0f);
  DataCentre::CurrentVehicleinSelection = 0;
  // A different kind of reward from the gift, so a gift left over from the first video would show
  // up as 500 extra coins.
  r->RewardTypeVehicle_01 = 1;
  m.ShowSequence(0);
  ASSERT_EQ(ShowingNetwork(), c.second);
  CompleteAd();
  tw.Frames(2);
  EXPECT_EQ(DataCentre::Coins, pays ? 500 : 0);
  // The level shows that the upgrade was paid, while the unchanged coins above show that nothing
  // else was paid with it.
  EXPECT_EQ(DataCentre::Car_SPEED_LEVEL[0], 2);
  EXPECT_FALSE(m.RewardedViewPending());
}

// Chartboost caches its next video only when a show finds none: its second request falls
// over to the vendor network.
INSTANTIATE_TEST_SUITE_P(
    Placements, RewardedPlacementTest,
    testing::Values(
        RewardedCase{"AdMobWatched", AdNetwork::ADMOBREWARDEDVIDEO, Network::AdMob,
                     RewardedCase::Watched, Network::AdMob},
        RewardedCase{"AdMobSkipped", AdNetwork::ADMOBREWARDEDVIDEO, Network::AdMob,
                     RewardedCase::Skipped, Network::AdMob},
        RewardedCase{"ChartboostWatched", AdNetwork::CHARTBOOSTREWARDEDVIDEO, Network::Chartboost,
                     RewardedCase::Watched, Network::Vendor},
        RewardedCase{"ChartboostSkipped", AdNetwork::CHARTBOOSTREWARDEDVIDEO, Network::Chartboost,
                     RewardedCase::Skipped, Network::Vendor},
        // A second Facebook rewarded video: the object is loaded again 5 s after a show.
        RewardedCase{"FacebookWatchedThenASecondFacebookVideo", AdNetwork::FACEBOOKREWARDEDVIDEO,
                     Network::Facebook, RewardedCase::Watched, Network::Facebook},
        RewardedCase{"FacebookSkipped", AdNetwork::FACEBOOKREWARDEDVIDEO, Network::Facebook,
                     RewardedCase::Skipped, Network::Facebook},
        RewardedCase{"FacebookNotValidated", AdNetwork::FACEBOOKREWARDEDVIDEO, Network::Facebook,
                     RewardedCase::NotValidated, Network::Facebook},
        RewardedCase{"VendorWatched", AdNetwork::VENDORADSREWARDEDVIDEO, Network::Vendor,
                     RewardedCase::Watched, Network::Vendor},
        RewardedCase{"VendorSkipped", AdNetwork::VENDORADSREWARDEDVIDEO, Network::Vendor,
                     RewardedCase::Skipped, Network::Vendor}),
    [](const testing::TestParamInfo<RewardedCase>& info) { return std::string(info.param.name); });

// A request whose video never reaches the screen is withdrawn at once, so that no later video
// pays it.
struct NotShownCase {
  const char* name;
  bool skipFirst;
  bool settle;          // the networks had time to load
  bool otherAdShowing;  // an interstitial is on screen
  Answer answer;        // what the rewarded loads answer
  // The reason expected in the log, matched right after "rewarded video not shown: ".
  const char* why;
};

void PrintTo(const NotShownCase& c, std::ostream* os) { *os << c.name; }

class NotShownTest : public ads_testing::AdsFixture,
                     public testing::WithParamInterface<NotShownCase> {};

TEST_P(NotShownTest, ARequestWhoseVideoIsNotShownIsWithdrawn) {
  const NotShownCase& c = GetParam();
  // Both networks get the answer because Facebook is the failover of the AdMob sequence; if only
  // AdMob failed, a video would still appear.
  for (Network n : {Network::AdMob, Network::Facebook})
    Simulator::SetAnswer(n, Kind::Rewarded, c.answer);
  AdManager& m = Managers([&](AdManager& a) {
    // Sequence 0 is the one under test. Sequence 1 only supplies the interstitial that keeps the
    // screen occupied.
    a.adSequences = {
        Sequence({AdNetwork::ADMOBREWARDEDVIDEO}, AdNetwork::FACEBOOKREWARDEDVIDEO, c.skipFirst),
        Sequence({AdNetwork::FACEBOOKINTERSTITIAL}, AdNetwork::EMPTY, false)};
  });
  if (c.settle) SettleStartup();
  if (c.otherAdShowing) {
    m.ShowSequence(1);
    ASSERT_EQ(ShowingNetwork(), Network::Facebook);
  }
  RewardManager* r = RewardManager::Instance();
  // Two fields are set so that the withdrawal can be seen to clear the whole request and not just
  // its main field.
  r->RewardType = 1;
  r->is3000 = 1;
  m.ShowSequence(0);
  tw.Frames(1);
  EXPECT_EQ(r->RewardType, 0);
  EXPECT_EQ(r->is3000, 0);
  EXPECT_TRUE(tw.log().Contains(std::string("rewarded video not shown: ") + c.why));
  EXPECT_TRUE(tw.log().Contains("reward request RewardType 1 withdrawn: its video was not shown"));
  EXPECT_FALSE(m.RewardedViewPending());

  // A later video that the gift asked for pays the gift only.
  if (c.otherAdShowing) CloseAd();
  for (Network n : {Network::AdMob, Network::Facebook})
    Simulator::SetAnswer(n, Kind::Rewarded, Answer::Fill);
  // Loads fill again by now, so a fresh rewarded video is asked for and given 3 s to arrive.
  m.RequestRewardBasedVideo();
  tw.Advance(3.0f);
  r->RewardType_Gift = 1;
  // In the case that skips its first request, the earlier call has used that skip up, so this one
  // shows.
  m.ShowSequence(0);
  ASSERT_TRUE(ShowingNetwork());
  CompleteAd();
  tw.Frames(2);
  // The 500 coins belong to the gift. The counter staying at 0 shows that the withdrawn request
  // was not paid along with them.
  EXPECT_EQ(DataCentre::Coins, 500);
  EXPECT_EQ(DataCentre::AdsIncrement2000, 0);
}

// Apart from loads that fail or bring nothing, the cases cover videos that would fill but are not
// loaded yet, are skipped, or find the screen taken. Each must end in the same withdrawal.
INSTANTIATE_TEST_SUITE_P(
    Situations, NotShownTest,
    testing::Values(NotShownCase{"NoFill", false, true, false, Answer::NoFill,
                                 "no network could show a rewarded video"},
                    NotShownCase{"NetworkFailure", false, true, false, Answer::Fail,
                                 "no network could show a rewarded video"},
                    NotShownCase{"NotLoadedInTheFirstSeconds", false, false, false, Answer::Fill,
                                 "no network could show a rewarded video"},
                    NotShownCase{"TheFirstRequestAfterLaunchIsSkipped", true, true, false,
                                 Answer::Fill, "the first request after launch shows nothing"},
                    NotShownCase{"AnotherAdOnScreen", false, true, true, Answer::Fill,
                                 "no network could show a rewarded video"}),
    [](const testing::TestParamInfo<NotShownCase>& info) { return std::string(info.param.name); });

TEST_F(AdManagerTest, ARewardedSequenceShowsOnlyWhileARewardIsAskedFor) {
  AdManager& m = Managers([](AdManager& a) {
    a.adSequences = {Sequence({AdNetwork::ADMOBREWARDEDVIDEO, AdNetwork::FACEBOOKREWARDEDVIDEO},
                              AdNetwork::EMPTY, true),
                     Sequence({AdNetwork::FACEBOOKINTERSTITIAL}, AdNetwork::EMPTY, false)};
  });
  SettleStartup();
  m.ShowSequence(1);
  ASSERT_EQ(ShowingNetwork(), Network::Facebook) << "interstitials need no request";
  CloseAd();
  m.ShowSequence(0);  // the way home: nobody asked for a reward
  m.ShowSequence(0);
  EXPECT_FALSE(ShowingNetwork());
  EXPECT_TRUE(
      tw.log().Contains("ad sequence 0 is rewarded and no reward was asked for: nothing shown"));
  EXPECT_EQ(m.currentSeqNum, 1) << "a refused request is not taken";
  // The calls that showed nothing used neither the first-request skip nor the rotation.
  RewardManager::Instance()->RewardType_Gift = 1;
  // Nothing shows because this is the first request that counts. Had either refused call used the
  // skip, a video would appear here.
  m.ShowSequence(0);
  EXPECT_FALSE(ShowingNetwork());
  // Asked for again because the skipped request withdrew the first gift.
  RewardManager::Instance()->RewardType_Gift = 1;
  m.ShowSequence(0);
  // AdMob is the first entry of the rotation; Facebook here would mean that a call without a video
  // had moved it on.
  EXPECT_EQ(ShowingNetwork(), Network::AdMob);
}

// The failover is tried once, and only when it is another placement than the one that could
// not show.
struct FailoverCase {
  const char* name;
  AdNetwork rotation, failOver;
  // Empty when no ad is expected, which lets it be compared directly with ShowingNetwork().
  std::optional<Network> shown;
  int chartboostAttempts;
};

void PrintTo(const FailoverCase& c, std::ostream* os) { *os << c.name; }

class FailoverTest : public ads_testing::AdsFixture,
                     public testing::WithParamInterface<FailoverCase> {};

TEST_P(FailoverTest, ARequestFallsOverOnceAndOnlyToAnotherPlacement) {
  const FailoverCase& c = GetParam();
  AdManager& m =
      Managers([&](AdManager& a) { a.adSequences = {Sequence({c.rotation}, c.failOver, false)}; });
  // The vendor network gets its ad before the request, while Chartboost is left untouched, so the
  // first placement fails and the failover is ready.
  m.initializeVendorAds();
  SettleStartup();
  // Only the attempts made by this one request may be counted.
  tw.log().Clear();
  m.ShowSequence(0);  // Chartboost is set up by this request: nothing is cached yet
  EXPECT_EQ(ShowingNetwork(), c.shown);
  EXPECT_EQ(LinesContaining(tw.log(), "Chartboost interstitial not cached."), c.chartboostAttempts);
}

// Chartboost as its own failover expects one attempt; a second would mean that the placement that
// had just failed was tried again. An EMPTY turn expects none, since showing nothing is its result
// and not a failure.
INSTANTIATE_TEST_SUITE_P(
    Failovers, FailoverTest,
    testing::Values(FailoverCase{"ToAnotherPlacement", AdNetwork::CHARTBOOST, AdNetwork::VENDORADS,
                                 Network::Vendor, 1},
                    FailoverCase{"OnlyToAPlacementThatDiffers", AdNetwork::CHARTBOOST,
                                 AdNetwork::CHARTBOOST, std::nullopt, 1},
                    FailoverCase{"NotFromAnEmptyTurn", AdNetwork::EMPTY, AdNetwork::CHARTBOOST,
                                 std::nullopt, 0}),
    [](const testing::TestParamInfo<FailoverCase>& info) { return std::string(info.param.name); });

}  // namespace
