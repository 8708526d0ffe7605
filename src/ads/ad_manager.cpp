/*
 * Shows ads from several networks in configured rotations and tells the reward listener how each
 * rewarded video ended. ShowSequence picks the next placement, showAdNetwork hands it to that
 * network's show method, and a false result sends it on to the sequence's fail-over. A rewarded
 * show opens rewardedView_ through BeginRewardedView, and the network's later callbacks close it
 * through EndRewardedView, where the first matching report decides the outcome. Only one rewarded
 * view can be open at a time. The callbacks that touch the manager reach it through a Ref and do
 * nothing once it is gone.
 */
#include "ads/ad_manager.h"

#include <chrono>

#include "platform/device.h"
#include "platform/log.h"

using engine::Log;
namespace admob = engine::admob;
namespace chartboost = engine::chartboost;
namespace fb = engine::fbaudience;
namespace vendor = engine::vendorads;

namespace {

// A value outside the enumerators, such as a configured number cast to BannerSize, gives nullopt,
// and initializeAdmobBanner then requests no banner.
std::optional<admob::AdSize> SdkSize(BannerSize size) {
  switch (size) {
    case BannerSize::Banner:
      return admob::AdSize::Banner();
    case BannerSize::MediumRectangle:
      return admob::AdSize::MediumRectangle();
    case BannerSize::IABBanner:
      return admob::AdSize::IABBanner();
    case BannerSize::Leaderboard:
      return admob::AdSize::Leaderboard();
    case BannerSize::SmartBanner:
      return admob::AdSize::SmartBanner();
  }
  return std::nullopt;
}

}  // namespace

// The strings are the names by which these methods are called. Invoke below uses
// "LoadFbInterstitial" and "LoadFbRewardedVideo", so a renamed entry must be changed there too.
AdManager::AdManager() {
  Expose("ShowSequence", &AdManager::ShowSequence);
  Expose("RewardedAdReward", &AdManager::RewardedAdReward);
  Expose("ShowBanner", &AdManager::ShowBanner);
  Expose("HideBanner", &AdManager::HideBanner);
  Expose("ShowBanner02", &AdManager::ShowBanner02);
  Expose("HideBanner02", &AdManager::HideBanner02);
  Expose("ShowAdmobBannerRectangle", &AdManager::ShowAdmobBannerRectangle);
  Expose("HideAdmobBannerRectangle", &AdManager::HideAdmobBannerRectangle);
  Expose("LoadFbInterstitial", &AdManager::LoadFbInterstitial);
  Expose("LoadFbRewardedVideo", &AdManager::LoadFbRewardedVideo);
  Expose("RequestRewardBasedVideo", &AdManager::RequestRewardBasedVideo);
}

AdManager::~AdManager() = default;

// Initialises on access, so a caller that arrives before Awake still finds the identifiers copied.
// The result can be null.
AdManager* AdManager::Instance() {
  AdManager* manager = PersistentManager::Instance();
  if (manager) manager->initialize();
  return manager;
}

// A copy whose Claim fails is left without identifiers or banner.
void AdManager::Awake() {
  if (Claim()) initialize();
}

// The AdMob SDK is initialised before AttachRewardedVideo, which requests a video at once. The
// Facebook loads wait two seconds. An impossible release date leaves releaseDate empty, which
// ShowAdsForTimeCheck reads as closed.
void AdManager::Start() {
  if (_instance.Get() != this) return;  // a later copy, on its way out
  initialize();
  engine::DontDestroyOnLoad(&gameObject());
  Invoke("LoadFbInterstitial", 2.0f);
  Invoke("LoadFbRewardedVideo", 2.0f);
  admob::Initialize(aSAdmobAppID);
  AttachRewardedVideo();
  releaseDate = MidnightOf(Year, Month, Day);
}

// The rewarded video object is shared by the whole process and outlives this manager, so its
// handlers hold a Ref and OnDestroy takes them off again.
void AdManager::AttachRewardedVideo() {
  rewardBasedVideo = &admob::RewardBasedVideoAd::Instance();
  RequestRewardBasedVideo();
  engine::Ref<AdManager> self(this);
  rewardBasedVideo->events().OnAdRewarded = [self](const std::string&, double) {
    if (AdManager* m = self.Get())
      m->EndRewardedView(AdNetwork::ADMOBREWARDEDVIDEO, RewardedOutcome::Completed);
  };
  // Closed after the reward, or instead of it when the player left early.
  rewardBasedVideo->events().OnAdClosed = [self] {
    AdManager* m = self.Get();
    if (!m) return;
    m->EndRewardedView(AdNetwork::ADMOBREWARDEDVIDEO, RewardedOutcome::Skipped);
    // The closed video is used up, so the next one is requested now to be ready for the next
    // reward request.
    m->RequestRewardBasedVideo();
  };
}

// A non-zero handle means the listeners are already registered. Registering twice would leave the
// first pair with no handle to remove it by.
void AdManager::OnEnable() {
  if (chartboostListener_) return;
  engine::Ref<AdManager> self(this);
  chartboostListener_ = chartboost::AddRewardedVideoCompleted([self](const std::string&, int) {
    if (AdManager* m = self.Get())
      m->EndRewardedView(AdNetwork::CHARTBOOSTREWARDEDVIDEO, RewardedOutcome::Completed);
  });
  // Skipped takes effect only if no completion came first, because a completion has already closed
  // the view.
  chartboostDismissListener_ = chartboost::AddRewardedVideoDismissed([self](const std::string&) {
    if (AdManager* m = self.Get())
      m->EndRewardedView(AdNetwork::CHARTBOOSTREWARDEDVIDEO, RewardedOutcome::Skipped);
  });
}

void AdManager::OnDisable() {
  if (chartboostListener_) chartboost::RemoveRewardedVideoCompleted(chartboostListener_);
  if (chartboostDismissListener_)
    chartboost::RemoveRewardedVideoDismissed(chartboostDismissListener_);
  // Zero lets the next OnEnable register again.
  chartboostListener_ = chartboostDismissListener_ = 0;
}

void AdManager::OnDestroy() {
  // A video still pending will never be reported to us: its requests do not pay.
  if (rewardedView_ && _instance.Get() == this)
    EndRewardedView(rewardedView_->placement, RewardedOutcome::Failed);
  // The Facebook objects belong to this copy, so every copy disposes its own. The AdMob video is
  // shared: a duplicate that cleared its handlers would silence the surviving manager, hence the
  // instance check below.
  if (interstitialAd) interstitialAd->Dispose();
  if (rewardedVideoAd) rewardedVideoAd->Dispose();
  if (rewardBasedVideo && _instance.Get() == this) {
    rewardBasedVideo->events().OnAdRewarded = nullptr;
    rewardBasedVideo->events().OnAdClosed = nullptr;
  }
}

// Copies the configured identifiers into the working fields once. Later changes to the configured
// values for these fields are not picked up.
void AdManager::initialize() {
  Log::Info("initialize called...");
  if (initialized) return;
  admobBannerID = aSAdmobBannerID;
  admobBannerID02 = aSAdmobBannerID02;
  admobInterstitialID = aSAdmobInterstitialID;
  chartboostID = aSChartboostID;
  chartboostSignature = aSChartboostSignature;
  vendorAdsID = aSVendorAdsID;
  // The banner request reads admobBannerID, so it has to follow the copies above.
  if (admobBanner) initializeAdmobBanner();
  initialized = true;
}

// ---- sequences

void AdManager::ShowSequence(int sequenceId) {
  // A negative number and an empty rotation are ignored like a number out of range.
  if (sequenceId < 0 || sequenceId > static_cast<int>(adSequences.size()) - 1) return;
  // A reference, so that the advanced count stays with the sequence.
  AdSequence& s = adSequences[static_cast<size_t>(sequenceId)];
  if (s.adSequence.empty()) return;
  // Rewarded placements are opt-in: a player sees one only after asking for a reward.
  bool rewarded = s.HasRewardedPlacement();
  if (rewarded && !RewardRequestWaits(sequenceId)) return;
  // Remembered for ShowDefaultFailover, which has no sequence number of its own.
  currentSeqNum = sequenceId;
  int length = static_cast<int>(s.adSequence.size());
  // A count that no longer fits the rotation starts over: with three placements, a count of 3 or
  // more, or a negative one, becomes 0.
  if (s.Count() < 0 || s.Count() >= length) s.SetCount(0);
  AdNetwork p = s.adSequence[static_cast<size_t>(s.Count())];
  // The skipped request returns before the count moves, so the next request still gets this
  // placement.
  if (s.skipFirst && s.IsFirst()) {
    if (rewarded) WithdrawWaitingRequests("the first request after launch shows nothing");
    return;
  }
  // With three placements the count runs 0, 1, 2, 0. It moves before the show, so a placement that
  // fails is not tried first again on the next request.
  s.SetCount((s.Count() + 1) % length);
  Log::Info(s.Count());
  Log::Info(AdNetworkName(p));
  // The counter is compared, not rewardedView_, because a view can begin and already be ended by a
  // callback inside the show call. The optional would then look as if nothing had been shown.
  int begun = rewardedViewsBegun_;
  // The fail-over gets one try and its result is not passed further. A fail-over equal to the
  // failed placement is left out.
  if (!showAdNetwork(p) && s.failOver != p) showAdNetwork(s.failOver);
  // This also covers a show that returned true without opening a rewarded view, as EMPTY does.
  // Without it the listener's requests would keep waiting for a video that is not coming.
  if (rewarded && rewardedViewsBegun_ == begun)
    WithdrawWaitingRequests("no network could show a rewarded video");
}

// More than a query: while another rewarded video is open it withdraws the waiting requests. The
// open view is not affected, since it took its own number when it began.
bool AdManager::RewardRequestWaits(int sequenceId) {
  RewardedAdListener* listener = RewardedAdListener::Live();
  if (!listener || !listener->HasRewardRequest()) {
    Log::Info("ad sequence ", sequenceId,
              " is rewarded and no reward was asked for: nothing shown");
    return false;
  }
  if (rewardedView_) {
    WithdrawWaitingRequests("another rewarded video is on screen");
    return false;
  }
  return true;
}

// Gives the waiting requests back as NotShown, with the number that TakeRewardRequests returns. No
// view is opened or closed here.
void AdManager::WithdrawWaitingRequests(std::string_view why) {
  Log::Info("rewarded video not shown: ", why);
  if (RewardedAdListener* listener = RewardedAdListener::Live())
    listener->OnRewardedAdWithdrawn(listener->TakeRewardRequests(), RewardedOutcome::NotShown);
}

// Each rewarded show method asks this itself, because a fail-over can reach it without passing
// through RewardRequestWaits.
bool AdManager::RewardedPlacementFree() {
  if (!rewardedView_) return true;
  Log::Info("another rewarded video is on screen");
  return false;
}

// Call only while no view is open, or the earlier one is overwritten and its requests are never
// answered. The number is fixed here, so requests made during the video are not paid by it.
// Without a listener it is 0.
void AdManager::BeginRewardedView(AdNetwork placement) {
  RewardedAdListener* listener = RewardedAdListener::Live();
  rewardedView_ = RewardedView{placement, listener ? listener->TakeRewardRequests() : 0};
  ++rewardedViewsBegun_;
}

// Closes the view and passes its result on. If two requests were taken, a Completed report pays 2,
// and the Skipped that follows from the close finds no view and returns silently. Networks must
// therefore report completion before the close.
void AdManager::EndRewardedView(AdNetwork placement, RewardedOutcome outcome) {
  if (!rewardedView_ || rewardedView_->placement != placement) {
    // A network that repeats a report, or one for a video that is over.
    if (outcome == RewardedOutcome::Completed)
      Log::Info("a rewarded view was reported that no reward request waits for: nothing paid");
    return;
  }
  // The view is copied and cleared before the listener is called, so a listener that starts
  // another video finds the place free, and a repeated report cannot pay twice.
  RewardedView view = *rewardedView_;
  rewardedView_.reset();
  RewardedAdListener* listener = RewardedAdListener::Live();
  if (!listener) return;
  if (outcome == RewardedOutcome::Completed)
    listener->OnRewardedAdCompleted(view.number);
  else
    listener->OnRewardedAdWithdrawn(view.number, outcome);
}

void AdManager::ShowFailover(AdNetwork current, AdNetwork failOver) {
  if (failOver != current) showAdNetwork(failOver);
}

void AdManager::ShowDefaultFailover(AdNetwork current) {
  // Before the first accepted sequence, or after the list has shrunk, there may be no current
  // sequence to take a fail-over from.
  if (currentSeqNum < 0 || currentSeqNum >= static_cast<int>(adSequences.size())) return;
  ShowFailover(current, adSequences[static_cast<size_t>(currentSeqNum)].failOver);
}

bool AdManager::showAdNetwork(AdNetwork network) {
  switch (network) {
    case AdNetwork::ADMOBINTERSTITIAL:
      return ShowAdmobInterstitial();
    case AdNetwork::CHARTBOOST:
      return ShowChartboostInterstitial();
    case AdNetwork::VENDORADS:
      return ShowVendorAds();
    case AdNetwork::FACEBOOKINTERSTITIAL:
      return ShowFbInterstitial();
    case AdNetwork::ADMOBREWARDEDVIDEO:
      return ShowAdmobRewardedVideo();
    case AdNetwork::VENDORADSREWARDEDVIDEO:
      return ShowVendorRewardedVideo(vendor::kRewardedPlacement);
    case AdNetwork::CHARTBOOSTREWARDEDVIDEO:
      return ShowChartboostRewardedVideo();
    case AdNetwork::FACEBOOKREWARDEDVIDEO:
      return ShowFbRewardedVideo();
    case AdNetwork::EMPTY:
      break;
  }
  // EMPTY counts as shown, so a deliberate gap in a rotation does not set off the fail-over.
  return true;
}

// Completes whichever view is open, whatever its network. With none open it passes EMPTY, and
// EndRewardedView only logs.
void AdManager::RewardedAdReward() {
  EndRewardedView(rewardedView_ ? rewardedView_->placement : AdNetwork::EMPTY,
                  RewardedOutcome::Completed);
}

// ---- release-date gate

std::optional<std::time_t> AdManager::MidnightOf(int year, int month, int day) {
  // The ranges are checked before any arithmetic: a year of -2147483648 has no year - 1900.
  bool real = year >= 1970 && year <= 9999 && month >= 1 && month <= 12 && day >= 1 && day <= 31;
  // The value mktime returns on failure.
  std::time_t t = static_cast<std::time_t>(-1);
  if (real) {
    std::tm tm{};
    // std::tm counts years from 1900 and months from 0: 15 March 2024 is stored as 124, 2, 15.
    tm.tm_year = year - 1900;
    tm.tm_mon = month - 1;
    tm.tm_mday = day;
    // Lets mktime work out whether daylight saving applies on that day. A fixed 0 could put a
    // summer midnight an hour off.
    tm.tm_isdst = -1;
    // mktime rewrites its argument, so the requested date is kept for the comparison.
    std::tm asked = tm;
    t = std::mktime(&tm);
    // mktime moves an impossible day (31 April) to another one: that is no release date.
    real = t != static_cast<std::time_t>(-1) && tm.tm_year == asked.tm_year &&
           tm.tm_mon == asked.tm_mon && tm.tm_mday == asked.tm_mday;
  }
  if (!real) {
    Log::Warning("release date ", year, "-", month, "-", day,
                 " is not a day of the calendar; the release-date gate stays closed");
    return std::nullopt;
  }
  return t;
}

// Opens at local midnight of the release day, that second included, by the device's clock.
bool AdManager::ShowAdsForTimeCheck() {
  if (!releaseDate) return false;
  std::time_t now = std::chrono::system_clock::to_time_t(engine::Device::Now());
  return *releaseDate <= now;
}

// ---- AdMob

bool AdManager::ShowAdmobInterstitial() {
  if (!initAdmobInterstitial) initializeAdmobInterstitial();
  return adMob.ShowInterstitial();
}

// The flag is set first, so ShowAdmobInterstitial asks for this only once, however the request
// turns out.
void AdManager::initializeAdmobInterstitial() {
  initAdmobInterstitial = true;
  adMob.RequestInterstitial(admobInterstitialID);
}

void AdManager::RequestRewardBasedVideo() {
  // This method can be called by name before Start has fetched the shared object.
  if (!rewardBasedVideo) rewardBasedVideo = &admob::RewardBasedVideoAd::Instance();
  rewardBasedVideo->LoadAd(admob::AdRequest::Builder().Build(), aSAdmobRewardedID);
}

bool AdManager::ShowAdmobRewardedVideo() {
  if (!RewardedPlacementFree()) return false;
  if (rewardBasedVideo && rewardBasedVideo->IsLoaded()) {
    rewardBasedVideo->Show();
    // The SDK keeps a video it could not show (another ad on screen) loaded.
    if (rewardBasedVideo->IsLoaded()) return false;
    BeginRewardedView(AdNetwork::ADMOBREWARDEDVIDEO);
    return true;
  }
  // Nothing is loaded, so the request serves a later show, and false lets the caller try its
  // fail-over now.
  RequestRewardBasedVideo();
  return false;
}

// The flag is set before the size is checked, so an unknown size is not tried again.
void AdManager::initializeAdmobBanner() {
  if (initAdmobBanner) return;
  initAdmobBanner = true;
  std::optional<admob::AdSize> size = SdkSize(admobBannerSize);
  if (!size) return;
  adMob.RequestBanner(admobBannerID, *size, admobBannerPosition);
}

void AdManager::ShowBanner() {
  if (!admobBanner || !adMob.bannerView) return;
  initializeAdmobBanner();
  adMob.bannerView->Show();
}

void AdManager::HideBanner() {
  if (adMob.bannerView) adMob.bannerView->Hide();
}

void AdManager::ShowBanner02() {
  // Each show after a hide makes a new request. The flag keeps repeated calls from requesting
  // another banner while one is showing.
  if (isShowingBanner02) return;
  adMob.RequestBanner02(admobBannerID02, admob::AdSize::Banner(), admobBannerPosition02);
  adMob.bannerView02->Show();
  isShowingBanner02 = true;
}

void AdManager::HideBanner02() {
  // Hiding before the first show finds no view and does nothing.
  if (!adMob.bannerView02) return;
  adMob.bannerView02->Hide();
  isShowingBanner02 = false;
}

// Works like ShowBanner02 with its own flag, but takes the configured identifier directly and not
// a copy made by initialize.
void AdManager::ShowAdmobBannerRectangle() {
  if (isShowingRectangle) return;
  adMob.RequestBannerRectangle(aSAdmobRectangleBannerID, admob::AdSize::MediumRectangle(),
                               admobBannerRectanglePosition);
  adMob.bannerViewRectangle->Show();
  isShowingRectangle = true;
}

void AdManager::HideAdmobBannerRectangle() {
  if (!adMob.bannerViewRectangle) return;
  adMob.bannerViewRectangle->Hide();
  isShowingRectangle = false;
}

// ---- Chartboost

void AdManager::initializeChartboost() {
  // The SDK's own state is the guard, so no flag is kept here. Both caches are requested only
  // after the SDK has been created.
  if (chartboost::IsInitialized()) return;
  chartboost::CreateWithAppId(chartboostID, aSChartboostSignature);
  chartboost::CacheInterstitial(chartboost::kDefaultLocation);
  chartboost::CacheRewardedVideo(chartboost::kDefaultLocation);
  // The signature is a credential: only the application identifier is logged.
  Log::Info("Chartboost initialized. key: ", chartboostID);
}

bool AdManager::ShowChartboostInterstitial() {
  initializeChartboost();
  if (chartboost::HasInterstitial(chartboost::kDefaultLocation)) {
    chartboost::ShowInterstitial(chartboost::kDefaultLocation);
    Log::Info("Chartboost show interstitial called.");
    return true;
  }
  // With nothing cached, this asks for an ad for a later call and returns false, so the fail-over
  // can fill the present one.
  chartboost::CacheInterstitial(chartboost::kDefaultLocation);
  Log::Info("Chartboost interstitial not cached.");
  return false;
}

bool AdManager::ShowChartboostRewardedVideo() {
  if (!RewardedPlacementFree()) return false;
  initializeChartboost();
  if (chartboost::HasRewardedVideo(chartboost::kDefaultLocation)) {
    chartboost::ShowRewardedVideo(chartboost::kDefaultLocation);
    Log::Info("Chartboost show rewarded video called.");
    // A video that could not be shown (another ad on screen) stays cached.
    if (chartboost::HasRewardedVideo(chartboost::kDefaultLocation)) return false;
    // The view opens only once the video has left the cache, so a refused show does not take the
    // player's requests.
    BeginRewardedView(AdNetwork::CHARTBOOSTREWARDEDVIDEO);
    return true;
  }
  chartboost::CacheRewardedVideo(chartboost::kDefaultLocation);
  Log::Info("Chartboost rewarded video not cached.");
  return false;
}

// ---- the vendor's network

void AdManager::initializeVendorAds() {
  if (vendor::isSupported() && !vendor::isInitialized()) vendor::Initialize(vendorAdsID);
}

bool AdManager::ShowVendorAds() {
  initializeVendorAds();
  if (vendor::isSupported() && vendor::IsReady()) {
    vendor::Show();
    return true;
  }
  return false;
}

bool AdManager::ShowVendorRewardedVideo(const std::string& zone) {
  if (!RewardedPlacementFree()) return false;
  // Initialised here too: a run may ask for a rewarded video before any interstitial.
  initializeVendorAds();
  if (!vendor::IsReady(zone)) return false;
  engine::Ref<AdManager> self(this);
  vendor::ShowOptions options;
  // The network reports every show once, also one it could not put on screen.
  options.resultCallback = [self](vendor::ShowResult result) {
    // The manager may be gone when the result arrives. The messages are still logged, but end then
    // does nothing.
    AdManager* m = self.Get();
    auto end = [m](RewardedOutcome outcome) {
      if (m) m->EndRewardedView(AdNetwork::VENDORADSREWARDEDVIDEO, outcome);
    };
    switch (result) {
      case vendor::ShowResult::Failed:
        Log::Info("I swear this has never happened to me before");
        end(RewardedOutcome::Failed);
        break;
      case vendor::ShowResult::Skipped:
        Log::Info("Ad skipped. Son, I am dissapointed in you");
        end(RewardedOutcome::Skipped);
        break;
      case vendor::ShowResult::Finished:
        end(RewardedOutcome::Completed);
        Log::Info("Ad Finished. Rewarding player...");
        break;
    }
  };
  // The view opens before the show because the result may arrive inside it. Opened afterwards, it
  // would miss that report and stay open, blocking every later rewarded video.
  BeginRewardedView(AdNetwork::VENDORADSREWARDEDVIDEO);
  vendor::Show(zone, std::move(options));
  return true;
}

// ---- Facebook Audience Network

void AdManager::LoadFbInterstitial() {
  // The previous object is released before it is replaced.
  interstitialAd = std::make_unique<fb::InterstitialAd>(FbInterstitialID);
  interstitialAd->Register(gameObject());
  auto& e = interstitialAd->events();
  engine::Ref<AdManager> self(this);
  e.InterstitialAdDidLoad = [self] {
    Log::Info("Interstitial ad loaded.");
    if (AdManager* m = self.Get()) {
      m->isLoaded = true;
      m->didClose = false;
    }
  };
  e.InterstitialAdDidFailWithError = [](const std::string& error) {
    Log::Info("Interstitial ad failed to load with error: ", error);
  };
  e.InterstitialAdWillLogImpression = [] { Log::Info("Interstitial ad logged impression."); };
  e.InterstitialAdDidClick = [] { Log::Info("Interstitial ad clicked."); };
  e.InterstitialAdDidClose = [self] {
    Log::Info("Interstitial ad did close.");
    AdManager* m = self.Get();
    if (!m) return;
    // Set before Dispose, so an activity destroyed as a result counts as properly closed.
    m->didClose = true;
    if (m->interstitialAd) m->interstitialAd->Dispose();
  };
  e.InterstitialAdActivityDestroyed = [self] {
    AdManager* m = self.Get();
    if (m && !m->didClose) {
      Log::Info("Interstitial activity destroyed without being closed first.");
      Log::Info("Game should resume.");
    }
  };
  interstitialAd->LoadAd();
}

bool AdManager::ShowFbInterstitial() {
  // isLoaded is set only by the load callback, so an ad still loading counts as missing and is
  // replaced by a fresh load.
  if (!isLoaded || !interstitialAd) {
    LoadFbInterstitial();
    return false;
  }
  bool shown = interstitialAd->Show();
  // An object is offered once, whether or not the show succeeded. The replacement is loaded five
  // seconds later.
  isLoaded = false;
  Invoke("LoadFbInterstitial", 5.0f);
  return shown;
}

void AdManager::LoadFbRewardedVideo() {
  if (!isRewardedUsed) return;
  // A replaced object reports nothing more: the one whose video is pending keeps it until
  // its close has told how the view ended.
  if (rewardedView_ && rewardedView_->placement == AdNetwork::FACEBOOKREWARDEDVIDEO) {
    // Tries again every second until the view has ended.
    Invoke("LoadFbRewardedVideo", 1.0f);
    return;
  }
  rewardedVideoAd = std::make_unique<fb::RewardedVideoAd>(FbRewardedID);
  rewardedVideoAd->Register(gameObject());
  auto& e = rewardedVideoAd->events();
  engine::Ref<AdManager> self(this);
  e.RewardedVideoAdDidLoad = [self] {
    Log::Info("RewardedVideo ad loaded.");
    if (AdManager* m = self.Get()) {
      m->isLoadedRewarded = true;
      m->didCloseRewarded = false;
    }
  };
  e.RewardedVideoAdDidFailWithError = [self](const std::string& error) {
    Log::Info("RewardedVideo ad failed to load with error: ", error);
    // ShowFbRewardedVideo then starts a new load instead of offering this object.
    if (AdManager* m = self.Get()) m->isLoadedRewarded = false;
  };
  e.RewardedVideoAdWillLogImpression = [] { Log::Info("RewardedVideo ad logged impression."); };
  e.RewardedVideoAdDidClick = [] { Log::Info("RewardedVideo ad clicked."); };
  // The reward is paid on this validation, not on the close.
  e.RewardedVideoAdDidSucceed = [self] {
    Log::Info("Rewarded video ad validated by server");
    if (AdManager* m = self.Get())
      m->EndRewardedView(AdNetwork::FACEBOOKREWARDEDVIDEO, RewardedOutcome::Completed);
  };
  e.RewardedVideoAdDidFail = [self] {
    Log::Info("Rewarded video ad not validated, or no response from server");
    if (AdManager* m = self.Get())
      m->EndRewardedView(AdNetwork::FACEBOOKREWARDEDVIDEO, RewardedOutcome::Failed);
  };
  e.RewardedVideoAdDidClose = [self] {
    Log::Info("Rewarded video ad did close.");
    AdManager* m = self.Get();
    if (!m) return;
    // Closed after its validation, or instead of it when the player left early.
    m->EndRewardedView(AdNetwork::FACEBOOKREWARDEDVIDEO, RewardedOutcome::Skipped);
    // Marks the close before Dispose, so the handler below does not take the activity's end for an
    // interruption.
    m->didCloseRewarded = true;
    if (m->rewardedVideoAd) m->rewardedVideoAd->Dispose();
  };
  e.RewardedVideoAdActivityDestroyed = [self] {
    AdManager* m = self.Get();
    if (m && !m->didCloseRewarded) {
      Log::Info("Rewarded video activity destroyed without being closed first.");
      Log::Info("Game should resume. User should not get a reward.");
      // No close may follow, so the view is ended here. Left open, it would block other rewarded
      // videos and keep LoadFbRewardedVideo retrying.
      m->EndRewardedView(AdNetwork::FACEBOOKREWARDEDVIDEO, RewardedOutcome::Failed);
    }
  };
  rewardedVideoAd->LoadAd();
}

bool AdManager::ShowFbRewardedVideo() {
  if (!RewardedPlacementFree()) return false;
  if (!isLoadedRewarded || !isRewardedUsed || !rewardedVideoAd) {
    LoadFbRewardedVideo();
    return false;
  }
  bool shown = rewardedVideoAd->Show();
  // The reload may come due while the video still plays. For one that lasts 30 seconds, the call
  // at 5 seconds finds the view open and repeats each second until it ends.
  Invoke("LoadFbRewardedVideo", 5.0f);
  isLoadedRewarded = false;
  // A failed show opens no view, so the requests stay with the listener for the fail-over.
  if (shown) BeginRewardedView(AdNetwork::FACEBOOKREWARDEDVIDEO);
  return shown;
}
