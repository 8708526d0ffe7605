#pragma once
// The one persistent component through which every screen shows advertisements: numbered
// sequences of network placements with one failover, the four networks' placements, the
// three AdMob banners, the outcome of each rewarded video told to reward dispatch, and the
// release-date gate.

#include <ctime>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "ads/ad_mob.h"
#include "ads/ad_network.h"
#include "ads/ad_sequence.h"
#include "ads/rewarded_ad_listener.h"
#include "menu/persistent_manager.h"
#include "platform/ads_sdk.h"
#include "platform/scene.h"

class AdManager : public PersistentManager<AdManager> {
 public:
  AdManager();
  ~AdManager() override;

  /// The live manager: the stored one, else one found in the loaded scenes (kept across
  /// loads from then on), set up once; null when there is none.
  static AdManager* Instance();

  // Configuration (set by the scene from the settings file).
  std::vector<AdSequence> adSequences;
  int Day = 1, Month = 1, Year = 2019;
  bool admobBanner = true;
  BannerSize admobBannerSize = BannerSize::Banner;
  engine::admob::AdPosition admobBannerPosition = engine::admob::AdPosition::Top;
  engine::admob::AdPosition admobBannerPosition02 = engine::admob::AdPosition::Bottom;
  engine::admob::AdPosition admobBannerRectanglePosition = engine::admob::AdPosition::BottomLeft;
  std::string aSAdmobAppID, aSAdmobBannerID, aSAdmobBannerID02, aSAdmobRectangleBannerID;
  std::string aSAdmobInterstitialID, aSAdmobRewardedID;
  std::string aSChartboostID, aSChartboostSignature;
  std::string aSVendorAdsID;
  std::string FbInterstitialID, FbRewardedID;
  bool isRewardedUsed = false;

  // Working state.
  /// 00:00 local time of the release date; empty when the configured date is impossible.
  std::optional<std::time_t> releaseDate;
  int currentSeqNum = 0;
  bool initialized = false;
  bool initAdmobBanner = false, initAdmobInterstitial = false;
  std::string admobBannerID, admobBannerID02, admobInterstitialID, chartboostID,
      chartboostSignature;
  std::string vendorAdsID;
  bool isShowingBanner02 = false, isShowingRectangle = false;
  engine::admob::RewardBasedVideoAd* rewardBasedVideo = nullptr;
  std::unique_ptr<engine::fbaudience::InterstitialAd> interstitialAd;
  std::unique_ptr<engine::fbaudience::RewardedVideoAd> rewardedVideoAd;
  bool isLoaded = false, didClose = false, isLoadedRewarded = false, didCloseRewarded = false;
  AdMob adMob;

  void Awake() override;
  void Start() override;
  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;

  /// A rewarded sequence shows only while a reward request waits; otherwise nothing shows
  /// and a log line says why.
  void ShowSequence(int sequenceId);
  bool ShowAdsForTimeCheck();
  /// The rewarded video on screen was watched to its end (as a network reports it).
  void RewardedAdReward();
  void ShowFailover(AdNetwork current, AdNetwork failOver);
  void ShowDefaultFailover(AdNetwork current);

  void ShowBanner();
  void HideBanner();
  void ShowBanner02();
  void HideBanner02();
  void ShowAdmobBannerRectangle();
  void HideAdmobBannerRectangle();

  bool ShowAdmobInterstitial();
  bool ShowAdmobRewardedVideo();
  bool ShowChartboostInterstitial();
  bool ShowChartboostRewardedVideo();
  bool ShowVendorAds();
  bool ShowVendorRewardedVideo(const std::string& zone);
  bool ShowFbInterstitial();
  bool ShowFbRewardedVideo();

  void initialize();
  void initializeAdmobBanner();
  void initializeAdmobInterstitial();
  void RequestRewardBasedVideo();
  void initializeChartboost();
  void initializeVendorAds();
  void LoadFbInterstitial();
  void LoadFbRewardedVideo();

  /// 00:00 local time of a date; empty (and a warning) when there is no such day.
  static std::optional<std::time_t> MidnightOf(int year, int month, int day);
  /// Whether a rewarded video is on its way to the screen or on it, its outcome still due.
  bool RewardedViewPending() const { return rewardedView_.has_value(); }

 private:
  /// A rewarded video handed to a network: its placement and the number reward dispatch
  /// gave the requests it took for it.
  struct RewardedView {
    AdNetwork placement = AdNetwork::EMPTY;
    int number = 0;
  };
  bool showAdNetwork(AdNetwork network);
  void AttachRewardedVideo();
  bool RewardRequestWaits(int sequenceId);
  /// A rewarded placement may hand over a video: none of ours is pending.
  bool RewardedPlacementFree();
  void BeginRewardedView(AdNetwork placement);
  /// The one outcome of the pending video of `placement`; later reports of it do nothing.
  void EndRewardedView(AdNetwork placement, RewardedOutcome outcome);
  /// Requests that waited for a video that was never put on screen are dropped.
  void WithdrawWaitingRequests(std::string_view why);
  std::optional<RewardedView> rewardedView_;
  int rewardedViewsBegun_ = 0;
  int chartboostListener_ = 0, chartboostDismissListener_ = 0;
};
