#pragma once
// Local stand-ins for the SDKs of the four ad networks (AdMob, Chartboost, Facebook Audience
// Network and the engine vendor's network). They behave like the SDKs a game calls: a
// placement loads with a latency and then is ready or reports no fill or a failure, as
// configured per network and kind; every callback arrives on the main thread at a frame
// boundary, never inside the call that asked. An interstitial or rewarded ad is a
// full-screen house ad drawn with the engine's UI, with a countdown and a close button;
// while it shows, the game below takes no input, its clock scale is held at 0 and its sound
// is paused, as an app sent to the background. Banners are drawn at their position, above
// the scene and below the overlay. Nothing reaches a network; identifiers are configuration,
// and the Chartboost signature is never logged or shown.

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "platform/scene.h"

namespace engine {

namespace ads {

enum class Network { AdMob, Chartboost, Facebook, Vendor };
enum class Kind { Interstitial, Rewarded, Banner };
/// What a network answers to a load: an ad, no ad to give, or an error.
enum class Answer { Fill, NoFill, Fail };

/// "AdMob", "Chartboost", "Audience Network", "Vendor Ads": the name the overlay shows.
std::string_view NetworkName(Network network);
/// "admob", "chartboost", "facebook", "vendor" as scripts write them.
std::optional<Network> NetworkFromWord(std::string_view word);
std::optional<Kind> KindFromWord(std::string_view word);
std::optional<Answer> AnswerFromWord(std::string_view word);
std::string_view KindWord(Kind kind);

/// The simulated networks as scripts and tests steer and observe them.
class Simulator {
 public:
  /// Every network, load, banner and answer back to a fresh start (each World and each
  /// AdsSystem starts with one).
  static void Reset();
  /// What loads of that network and kind answer when they finish from now on.
  static void SetAnswer(Network network, Kind kind, Answer answer);
  static Answer GetAnswer(Network network, Kind kind);
  /// Real seconds from a load request to its answer.
  static void SetLatency(float seconds);
  static float Latency();
  /// The frequency cap all networks share for interstitials, in seconds of real time: none
  /// in the first `graceSeconds` after start, none within `intervalSeconds` of the last
  /// one's close. Rewarded videos are never capped. Configured by `ads.interstitial_grace_
  /// seconds` and `ads.interstitial_interval_seconds`; 0 and 0 lift the cap.
  static void SetInterstitialCap(float graceSeconds, float intervalSeconds);
  static constexpr float kMaxCapSeconds = 86400.0f;
  /// Whether an interstitial asked for now would be held back by the cap.
  static bool InterstitialCapped();
  /// Whether the Facebook server validates a watched rewarded video.
  static void SetRewardValidated(bool validated);
  static void SetVendorSupported(bool supported);

  struct Showing {
    Network network;
    Kind kind;
    int serial = 0;         ///< which show since the engine started: 0, 1, 2, ...
    float elapsed = 0;      ///< real seconds on screen
    float length = 0;       ///< the countdown: close allowed (interstitial) or reward (rewarded)
    bool finished = false;  ///< the countdown ran to its end
    bool closable = false;
  };
  /// The overlay on screen (it opens at the frame boundary after the show), if any.
  static std::optional<Showing> Current();
  /// Acts on the overlay as the player would; false when none shows. `Complete` lets the
  /// countdown run to its end first (a rewarded video then pays), `Skip` and `Close` close it
  /// at once (a rewarded video closed before its end is a skip).
  static bool Complete();
  static bool Skip();
  static bool Close();
  /// Sends the reward of the last rewarded view again, as a misbehaving network might.
  static bool RepeatLastReward();
  /// Ads put on screen (or on their way to it) since the engine started.
  static int ShowsStarted();
  /// An ad is on its way to the screen, on it, or closing.
  static bool Busy();
  /// Loads still waiting for their answer.
  static int PendingLoads();
  /// Banners drawn now (loaded and shown).
  static int VisibleBanners();
};

/// Runs loads, callbacks, the overlay and the banners. Add to the World once, after the UI
/// system (the overlay takes the pointer events first and then blocks the game's input).
class AdsSystem final : public EngineSystem {
 public:
  AdsSystem();  ///< a fresh engine: settings from the configuration, nothing loaded
  ~AdsSystem() override;
  void BeforeUpdate() override;
  void EndOfFrame() override;
};

}  // namespace ads

namespace admob {

enum class AdPosition { Top, Bottom, TopLeft, TopRight, BottomLeft, BottomRight, Center };

/// A standard size in density-independent points; `SmartBanner` spans the screen's width.
struct AdSize {
  std::string name;
  int width = 0, height = 0;
  bool fullWidth = false;
  static AdSize Banner();
  static AdSize MediumRectangle();
  static AdSize IABBanner();
  static AdSize Leaderboard();
  static AdSize SmartBanner();
};

class AdRequest {
 public:
  class Builder {
   public:
    Builder& AddExtra(std::string key, std::string value);
    AdRequest Build() const;

   private:
    std::map<std::string, std::string> extras_;
  };
  const std::map<std::string, std::string>& extras() const { return extras_; }

 private:
  std::map<std::string, std::string> extras_;
};

void Initialize(const std::string& appId);
bool Initialized();
/// Banner views created and not yet destroyed, for tests of their release.
int LiveBannerViews();

struct AdEvents {
  std::function<void()> OnAdLoaded;
  std::function<void(const std::string& message)> OnAdFailedToLoad;
  std::function<void()> OnAdOpening;
  std::function<void()> OnAdClosed;
  std::function<void()> OnAdLeavingApplication;
};

namespace detail {
struct AdState;
}

class InterstitialAd {
 public:
  explicit InterstitialAd(std::string adUnitId);
  ~InterstitialAd();
  InterstitialAd(const InterstitialAd&) = delete;
  InterstitialAd& operator=(const InterstitialAd&) = delete;
  AdEvents& events();
  void LoadAd(const AdRequest& request);
  bool IsLoaded() const;
  void Show();
  /// Releases the ad; no callback of it arrives afterwards.
  void Destroy();

 private:
  std::shared_ptr<detail::AdState> state_;
};

/// The SDK's one rewarded-video object.
class RewardBasedVideoAd {
 public:
  static RewardBasedVideoAd& Instance();
  struct Events : AdEvents {
    std::function<void(const std::string& type, double amount)> OnAdRewarded;
  };
  Events& events();
  void LoadAd(const AdRequest& request, const std::string& adUnitId);
  bool IsLoaded() const;
  void Show();
  /// Drops the handlers (the owner goes away) and any loaded video (a fresh engine).
  void Reset();

 private:
  RewardBasedVideoAd();
  std::shared_ptr<detail::AdState> state_;
};

class BannerView {
 public:
  BannerView(std::string adUnitId, AdSize size, AdPosition position);
  ~BannerView();
  BannerView(const BannerView&) = delete;
  BannerView& operator=(const BannerView&) = delete;
  AdEvents& events();
  void LoadAd(const AdRequest& request);
  void Show();
  void Hide();
  void Destroy();
  bool IsLoaded() const;
  bool IsShown() const;
  const AdRequest& lastRequest() const;

 private:
  std::shared_ptr<detail::AdState> state_;
};

}  // namespace admob

namespace chartboost {

inline const std::string kDefaultLocation = "Default";

bool IsInitialized();
/// The signature is a credential: it is kept, never logged or shown.
void CreateWithAppId(const std::string& appId, const std::string& appSignature);
void CacheInterstitial(const std::string& location);
bool HasInterstitial(const std::string& location);
void ShowInterstitial(const std::string& location);
void CacheRewardedVideo(const std::string& location);
bool HasRewardedVideo(const std::string& location);
void ShowRewardedVideo(const std::string& location);
using RewardedVideoCompleted = std::function<void(const std::string& location, int reward)>;
/// Returns an id for RemoveRewardedVideoCompleted.
int AddRewardedVideoCompleted(RewardedVideoCompleted listener);
void RemoveRewardedVideoCompleted(int id);
/// A rewarded video left the screen, after its completion or instead of it.
using RewardedVideoDismissed = std::function<void(const std::string& location)>;
/// Returns an id for RemoveRewardedVideoDismissed.
int AddRewardedVideoDismissed(RewardedVideoDismissed listener);
void RemoveRewardedVideoDismissed(int id);

}  // namespace chartboost

namespace fbaudience {

namespace detail {
struct FbState;
}

struct InterstitialEvents {
  std::function<void()> InterstitialAdDidLoad;
  std::function<void(const std::string& error)> InterstitialAdDidFailWithError;
  std::function<void()> InterstitialAdWillLogImpression;
  std::function<void()> InterstitialAdDidClick;
  std::function<void()> InterstitialAdDidClose;
  std::function<void()> InterstitialAdActivityDestroyed;
};

class InterstitialAd {
 public:
  explicit InterstitialAd(std::string placementId);
  ~InterstitialAd();
  InterstitialAd(const InterstitialAd&) = delete;
  InterstitialAd& operator=(const InterstitialAd&) = delete;
  /// Ties the ad to a scene object (its callbacks stop with it).
  void Register(GameObject& owner);
  InterstitialEvents& events();
  void LoadAd();
  bool IsValid() const;
  bool Show();
  void Dispose();
  bool disposed() const;

 private:
  std::shared_ptr<detail::FbState> state_;
};

struct RewardedVideoEvents {
  std::function<void()> RewardedVideoAdDidLoad;
  std::function<void(const std::string& error)> RewardedVideoAdDidFailWithError;
  std::function<void()> RewardedVideoAdWillLogImpression;
  std::function<void()> RewardedVideoAdDidClick;
  std::function<void()> RewardedVideoAdDidSucceed;  ///< the server validated the reward
  std::function<void()> RewardedVideoAdDidFail;     ///< not validated, or no answer
  std::function<void()> RewardedVideoAdDidClose;
  std::function<void()> RewardedVideoAdActivityDestroyed;
};

class RewardedVideoAd {
 public:
  explicit RewardedVideoAd(std::string placementId);
  ~RewardedVideoAd();
  RewardedVideoAd(const RewardedVideoAd&) = delete;
  RewardedVideoAd& operator=(const RewardedVideoAd&) = delete;
  void Register(GameObject& owner);
  RewardedVideoEvents& events();
  void LoadAd();
  bool IsValid() const;
  bool Show();
  void Dispose();
  bool disposed() const;

 private:
  std::shared_ptr<detail::FbState> state_;
};

/// Ad objects alive now (not disposed), for tests of their release.
int LiveAdObjects();

}  // namespace fbaudience

namespace vendorads {

enum class ShowResult { Failed, Skipped, Finished };
struct ShowOptions {
  std::function<void(ShowResult)> resultCallback;
};

inline const std::string kRewardedPlacement = "rewardedVideo";

bool isSupported();
bool isInitialized();
void Initialize(const std::string& gameId);
/// An empty placement is the default one (an interstitial).
bool IsReady(const std::string& placement = {});
void Show(const std::string& placement = {}, ShowOptions options = {});

}  // namespace vendorads

}  // namespace engine
