// The four networks' SDK surfaces over the shared simulator: each keeps its own readiness and
// hands its callbacks to the simulator, which runs them at the next frame boundary.

#include "platform/ads_sdk.h"

#include <algorithm>
#include <vector>

#include "platform/adsim/sim.h"
#include "platform/log.h"

namespace engine {

using ads::Answer;
using ads::Kind;
using ads::Network;
using ads::detail::Sim;

namespace {

// Anything but NoFill gets the internal-error text, Fill included, so use the result only once the
// load is known to have failed.
std::string AnswerMessage(Answer a) {
  return a == Answer::NoFill ? "No fill" : "Internal error: the ad server did not answer";
}

// A callback that runs only while the SDK object that posted it is alive.
template <typename State, typename Fn>
std::function<void()> Guarded(const std::shared_ptr<State>& state, Fn fn) {
  // Held weakly, so a callback waiting in the simulator does not keep a dropped ad alive. The lock
  // then holds the state until `fn` returns, even if the handler destroys the ad object, and
  // `released` covers an ad destroyed while its state still exists.
  std::weak_ptr<State> weak = state;
  return [weak, fn] {
    if (auto s = weak.lock(); s && !s->released) fn(*s);
  };
}

template <typename F, typename... A>
void Call(const F& f, A&&... args) {
  // Handlers are optional: calling an empty std::function would throw, so an unset one is skipped.
  if (f) f(std::forward<A>(args)...);
}

}  // namespace

// ---------------------------------------------------------------------------------------
// AdMob

namespace admob {

namespace detail {
// State of one AdMob ad, owned by the ad object and reached weakly from callbacks. A nonzero
// `load` means a load is on its way; `released` is final, and a released state neither loads nor
// shows a full-screen ad again.
struct AdState {
  // The widest event set serves all three ad kinds; interstitials and banners hand it out as
  // AdEvents.
  RewardBasedVideoAd::Events events;
  std::string adUnitId;
  Kind kind = Kind::Interstitial;
  bool loaded = false, released = false;
  uint64_t load = 0;
  int banner = 0;  // the simulator's banner slot
  bool shown = false;
  AdRequest lastRequest;
};
}  // namespace detail

namespace {
bool g_initialized = false;
// Raised by the BannerView constructor and lowered by the first Destroy.
int g_liveBanners = 0;

void StartLoad(const std::shared_ptr<detail::AdState>& state, const AdRequest& request) {
  Sim& sim = Sim::Get();
  // A load asked for while one is on its way joins it, as the SDK does.
  if (state->released || state->load) return;
  state->lastRequest = request;
  // A new load gives up the ad already held, so a failed reload leaves nothing to show.
  state->loaded = false;
  std::weak_ptr<detail::AdState> weak = state;
  // The id is stored after StartLoad returns, so the answer must come later, at a frame boundary.
  // An immediate answer would clear `load` first, and the id written here would then block further
  // loads.
  state->load = sim.StartLoad(Network::AdMob, state->kind, [weak](Answer a) {
    auto s = weak.lock();
    if (!s || s->released) return;
    // Cleared before the events run, so that a handler may call LoadAd again and start a new load
    // instead of joining the finished one.
    s->load = 0;
    if (a == Answer::Fill) {
      s->loaded = true;
      // A banner's slot in the simulator has its own loaded flag, which must follow the state's;
      // the lookup can yield null, hence the test.
      if (auto* b = Sim::Get().Banner(s->banner)) b->loaded = true;
      Call(s->events.OnAdLoaded);
    } else {
      Call(s->events.OnAdFailedToLoad, AnswerMessage(a));
    }
  });
}

// Shared by interstitial and rewarded ads. The ad is used up only when the simulator accepts the
// request; a refusal leaves `loaded` set, so the same ad can be shown later.
void ShowFullScreen(const std::shared_ptr<detail::AdState>& state) {
  if (state->released || !state->loaded) {
    Log::Warning("AdMob: show called with no ad loaded");
    return;
  }
  ads::detail::ShowRequest r;
  r.network = Network::AdMob;
  r.kind = state->kind;
  r.opened = Guarded(state, [](detail::AdState& s) { Call(s.events.OnAdOpening); });
  r.rewarded =
      Guarded(state, [](detail::AdState& s) { Call(s.events.OnAdRewarded, "coins", 1.0); });
  // The simulator reports whether the ad was finished, but OnAdClosed carries no such value, so
  // the flag is dropped here; a reward is reported only through OnAdRewarded.
  r.closed = [g = Guarded(state, [](detail::AdState& s) { Call(s.events.OnAdClosed); })](bool) {
    g();
  };
  if (!Sim::Get().Show(std::move(r))) {
    Log::Warning(
        "AdMob: another ad is on screen or the frequency cap holds; this one stays loaded");
    return;
  }
  state->loaded = false;  // an ad object shows once
}
}  // namespace

AdSize AdSize::Banner() { return {"Banner", 320, 50, false}; }
AdSize AdSize::MediumRectangle() { return {"MediumRectangle", 300, 250, false}; }
AdSize AdSize::IABBanner() { return {"IABBanner", 468, 60, false}; }
AdSize AdSize::Leaderboard() { return {"Leaderboard", 728, 90, false}; }
AdSize AdSize::SmartBanner() { return {"SmartBanner", 0, 50, true}; }

AdRequest::Builder& AdRequest::Builder::AddExtra(std::string key, std::string value) {
  // Adding a key again replaces its earlier value.
  extras_[std::move(key)] = std::move(value);
  return *this;
}
AdRequest AdRequest::Builder::Build() const {
  AdRequest r;
  // Copied, so the builder can be changed and used again without altering requests already built.
  r.extras_ = extras_;
  return r;
}

void Initialize(const std::string& appId) {
  g_initialized = true;
  Log::Info("AdMob initialised for ", appId);
}
bool Initialized() { return g_initialized; }
int LiveBannerViews() { return g_liveBanners; }
// Only the process-wide rewarded ad needs a reset here. Interstitials and banners belong to their
// creators, and the live banner count stays because each view lowers it itself.
void ResetForNewEngine() {
  g_initialized = false;
  RewardBasedVideoAd::Instance().Reset();
}

// The kind is left at the state's default, Interstitial.
InterstitialAd::InterstitialAd(std::string adUnitId) : state_(std::make_shared<detail::AdState>()) {
  state_->adUnitId = std::move(adUnitId);
}
InterstitialAd::~InterstitialAd() { Destroy(); }
AdEvents& InterstitialAd::events() { return state_->events; }
void InterstitialAd::LoadAd(const AdRequest& request) { StartLoad(state_, request); }
// While the frequency cap holds, a loaded interstitial reads as not loaded: it stays in the
// SDK for later, and the game fails over as it does for no fill.
bool InterstitialAd::IsLoaded() const {
  return state_->loaded && !state_->released && !Sim::Get().InterstitialCapped();
}
void InterstitialAd::Show() { ShowFullScreen(state_); }
// May be called by hand before the destructor calls it again; the second call returns at once.
// Afterwards LoadAd does nothing and waiting callbacks find the state released.
void InterstitialAd::Destroy() {
  if (state_->released) return;
  if (state_->load) Sim::Get().CancelLoad(state_->load);
  state_->released = true;
  state_->loaded = false;
}

RewardBasedVideoAd::RewardBasedVideoAd() : state_(std::make_shared<detail::AdState>()) {
  state_->kind = Kind::Rewarded;
}
// One object serves the whole process, which is why Reset swaps the state inside it instead of
// making a new ad.
RewardBasedVideoAd& RewardBasedVideoAd::Instance() {
  static RewardBasedVideoAd instance;
  return instance;
}
RewardBasedVideoAd::Events& RewardBasedVideoAd::events() { return state_->events; }
void RewardBasedVideoAd::LoadAd(const AdRequest& request, const std::string& adUnitId) {
  state_->adUnitId = adUnitId;
  StartLoad(state_, request);
}
// Unlike an interstitial, a rewarded ad is not held back here by the frequency cap.
bool RewardBasedVideoAd::IsLoaded() const { return state_->loaded; }
void RewardBasedVideoAd::Show() { ShowFullScreen(state_); }
void RewardBasedVideoAd::Reset() {
  // Callbacks already posted belong to the old state and find it released.
  state_->released = true;
  // The new state starts with no handlers, so they must be attached again. A reference obtained
  // from events() before the reset belongs to the old state and must not be kept.
  state_ = std::make_shared<detail::AdState>();
  state_->kind = Kind::Rewarded;
}

BannerView::BannerView(std::string adUnitId, AdSize size, AdPosition position)
    : state_(std::make_shared<detail::AdState>()) {
  state_->adUnitId = std::move(adUnitId);
  state_->kind = Kind::Banner;
  // The slot is taken at construction, before any load, and stays until Destroy gives it back.
  state_->banner = Sim::Get().AddBanner(size, position);
  ++g_liveBanners;
}
BannerView::~BannerView() { Destroy(); }
AdEvents& BannerView::events() { return state_->events; }
void BannerView::LoadAd(const AdRequest& request) { StartLoad(state_, request); }
// Showing does not depend on loading: the flag may be set before the ad arrives. It is kept twice,
// in the state for IsShown and in the slot for the simulator.
void BannerView::Show() {
  state_->shown = true;
  if (auto* b = Sim::Get().Banner(state_->banner)) b->shown = true;
}
void BannerView::Hide() {
  state_->shown = false;
  if (auto* b = Sim::Get().Banner(state_->banner)) b->shown = false;
}
void BannerView::Destroy() {
  // Besides making repeated calls harmless, this keeps the live count from dropping twice for one
  // view.
  if (state_->released) return;
  if (state_->load) Sim::Get().CancelLoad(state_->load);
  Sim::Get().RemoveBanner(state_->banner);
  state_->released = true;
  --g_liveBanners;
}
bool BannerView::IsLoaded() const { return state_->loaded; }
bool BannerView::IsShown() const { return state_->shown; }
const AdRequest& BannerView::lastRequest() const { return state_->lastRequest; }

}  // namespace admob

// ---------------------------------------------------------------------------------------
// Chartboost

namespace chartboost {
namespace {

// One cached ad. `ready` and a nonzero `load` exclude each other: a load starts only when both are
// unset, and its answer clears `load` before setting `ready`.
struct Cache {
  bool ready = false;
  uint64_t load = 0;
};
struct State {
  bool initialized = false;
  std::string appId, signature;  // the signature is never logged
  Cache interstitial, rewarded;
  std::vector<std::pair<int, RewardedVideoCompleted>> listeners;
  std::vector<std::pair<int, RewardedVideoDismissed>> dismissListeners;
  // One counter serves both listener lists, so their ids do not overlap: if a completed listener
  // gets 1, a dismissed listener added next gets 2.
  int nextListener = 1;
  // Bumped on every fresh engine, so that callbacks of an old one do nothing.
  int generation = 0;
};
// Built on first use, so callers do not depend on the order in which static objects are
// initialised.
State& S() {
  static State s;
  return s;
}

bool CheckLocation(const std::string& location) {
  if (location == kDefaultLocation) return true;
  Log::Warning("Chartboost: unknown location '", location, "'");
  return false;
}

// `which` selects the interstitial or rewarded cache as a pointer to member, so the answer can
// find the same cache in the state again. Asking while an ad is cached or on its way changes
// nothing.
void StartCache(Cache State::*which, Kind kind) {
  State& s = S();
  if (!s.initialized) {
    Log::Warning("Chartboost: cache asked before the SDK was initialised");
    return;
  }
  Cache& c = s.*which;
  if (c.ready || c.load) return;
  int generation = s.generation;
  c.load = Sim::Get().StartLoad(Network::Chartboost, kind, [which, generation](Answer a) {
    State& st = S();
    // After a reset the state holds a new engine's caches, so an old answer must leave both `load`
    // and `ready` alone.
    if (st.generation != generation) return;
    Cache& cache = st.*which;
    cache.load = 0;
    // A failed load is not repeated here; the caller has to ask for the cache again.
    cache.ready = a == Answer::Fill;
    if (!cache.ready)
      Log::Info("Chartboost: failed to cache (",
                a == Answer::NoFill ? "no ad found" : "internal error", ")");
  });
}

void ShowCached(Cache State::*which, Kind kind) {
  State& s = S();
  Cache& c = s.*which;
  if (!c.ready) {
    Log::Warning("Chartboost: show called with nothing cached");
    return;
  }
  ads::detail::ShowRequest r;
  r.network = Network::Chartboost;
  r.kind = kind;
  int generation = s.generation;
  // Only rewarded ads report back; an interstitial is shown without any hooks.
  if (kind == Kind::Rewarded) {
    r.rewarded = [generation] {
      if (S().generation != generation) return;
      // A copy: a listener may remove itself.
      auto listeners = S().listeners;
      for (auto& [id, fn] : listeners) Call(fn, kDefaultLocation, 1);
    };
    // Dismissal is reported however the ad ended; whether it earned a reward is known only from
    // the completed listeners.
    r.closed = [generation](bool) {
      if (S().generation != generation) return;
      auto listeners = S().dismissListeners;
      for (auto& [id, fn] : listeners) Call(fn, kDefaultLocation);
    };
  }
  if (!Sim::Get().Show(std::move(r))) {
    Log::Warning("Chartboost: another ad is on screen");
    return;
  }
  // Reached only after the simulator accepted the show, so a refused ad stays cached. Nothing
  // refills the cache until the next cache call.
  c.ready = false;
}

}  // namespace

bool IsInitialized() { return S().initialized; }

void CreateWithAppId(const std::string& appId, const std::string& appSignature) {
  State& s = S();
  s.initialized = true;
  s.appId = appId;
  s.signature = appSignature;
}

void CacheInterstitial(const std::string& location) {
  if (CheckLocation(location)) StartCache(&State::interstitial, Kind::Interstitial);
}
bool HasInterstitial(const std::string& location) {
  return CheckLocation(location) && S().interstitial.ready && !Sim::Get().InterstitialCapped();
}
void ShowInterstitial(const std::string& location) {
  if (CheckLocation(location)) ShowCached(&State::interstitial, Kind::Interstitial);
}
void CacheRewardedVideo(const std::string& location) {
  if (CheckLocation(location)) StartCache(&State::rewarded, Kind::Rewarded);
}
bool HasRewardedVideo(const std::string& location) {
  return CheckLocation(location) && S().rewarded.ready;
}
void ShowRewardedVideo(const std::string& location) {
  if (CheckLocation(location)) ShowCached(&State::rewarded, Kind::Rewarded);
}

int AddRewardedVideoCompleted(RewardedVideoCompleted listener) {
  State& s = S();
  s.listeners.emplace_back(s.nextListener, std::move(listener));
  // The post-increment returns the id just stored and moves the counter on; the caller needs that
  // id to remove the listener.
  return s.nextListener++;
}
void RemoveRewardedVideoCompleted(int id) {
  // An id that is not in the list removes nothing.
  std::erase_if(S().listeners, [id](const auto& l) { return l.first == id; });
}
int AddRewardedVideoDismissed(RewardedVideoDismissed listener) {
  State& s = S();
  s.dismissListeners.emplace_back(s.nextListener, std::move(listener));
  return s.nextListener++;
}
void RemoveRewardedVideoDismissed(int id) {
  std::erase_if(S().dismissListeners, [id](const auto& l) { return l.first == id; });
}

void ResetForNewEngine() {
  // Read before the assignment below, which would set it back to 0. If the old generation was 4,
  // the new state gets 5, and callbacks that captured 4 stop matching. The assignment also drops
  // caches and listeners, so a new engine must initialise and register again.
  int generation = S().generation + 1;
  S() = State{};
  S().generation = generation;
}

}  // namespace chartboost

// ---------------------------------------------------------------------------------------
// Facebook Audience Network

namespace fbaudience {

namespace detail {
// State of either Facebook ad type: `kind` decides whether `inter` or `rewarded` receives the
// events. `valid` means an ad is loaded and not yet shown.
struct FbState {
  std::string placementId;
  Kind kind = Kind::Interstitial;
  InterstitialEvents inter;
  RewardedVideoEvents rewarded;
  Ref<GameObject> owner;
  // Tells an ad that never had an owner from one whose owner is gone, since `owner` reads empty in
  // both cases.
  bool hasOwner = false;
  bool valid = false, released = false;
  uint64_t load = 0;
};
}  // namespace detail

namespace {
int g_live = 0;

// An ad without a registered owner is not silenced by this test; one with an owner falls silent
// once that object is destroyed.
bool OwnerGone(const detail::FbState& s) { return s.hasOwner && !s.owner; }

void FbLoad(const std::shared_ptr<detail::FbState>& state) {
  if (state->released || state->load) return;
  std::weak_ptr<detail::FbState> weak = state;
  state->load = Sim::Get().StartLoad(Network::Facebook, state->kind, [weak](Answer a) {
    auto s = weak.lock();
    // An answer for a released ad or a vanished owner is dropped whole: no event is sent and
    // `valid` is not touched.
    if (!s || s->released || OwnerGone(*s)) return;
    // Cleared ahead of the events, so a failure handler can start the next load straight away.
    s->load = 0;
    s->valid = a == Answer::Fill;
    std::string error = AnswerMessage(a);
    if (s->kind == Kind::Interstitial) {
      if (s->valid)
        Call(s->inter.InterstitialAdDidLoad);
      else
        Call(s->inter.InterstitialAdDidFailWithError, error);
    } else {
      if (s->valid)
        Call(s->rewarded.RewardedVideoAdDidLoad);
      else
        Call(s->rewarded.RewardedVideoAdDidFailWithError, error);
    }
  });
}

// Returns false when nothing is loaded or the simulator refuses, and sends no event in either
// case, so the caller must act on the result. A refused ad stays valid.
bool FbShow(const std::shared_ptr<detail::FbState>& state) {
  if (state->released || !state->valid) return false;
  ads::detail::ShowRequest r;
  r.network = Network::Facebook;
  r.kind = state->kind;
  // Evaluated when each callback runs, not when the show starts, so an owner destroyed while the
  // ad is on screen receives nothing more.
  auto live = [](const detail::FbState& s) { return !OwnerGone(s); };
  if (state->kind == Kind::Interstitial) {
    r.opened = Guarded(state, [live](detail::FbState& s) {
      if (live(s)) Call(s.inter.InterstitialAdWillLogImpression);
    });
    r.closed = [g = Guarded(state, [live](detail::FbState& s) {
                  if (live(s)) Call(s.inter.InterstitialAdDidClose);
                })](bool) { g(); };
  } else {
    r.opened = Guarded(state, [live](detail::FbState& s) {
      if (live(s)) Call(s.rewarded.RewardedVideoAdWillLogImpression);
    });
    r.rewarded = Guarded(state, [live](detail::FbState& s) {
      if (!live(s)) return;
      // The validation setting is read when the reward arrives, so changing it during the ad still
      // decides between success and failure.
      if (Sim::Get().rewardValidated)
        Call(s.rewarded.RewardedVideoAdDidSucceed);
      else
        Call(s.rewarded.RewardedVideoAdDidFail);
    });
    r.closed = [g = Guarded(state, [live](detail::FbState& s) {
                  if (live(s)) Call(s.rewarded.RewardedVideoAdDidClose);
                })](bool) { g(); };
  }
  if (!Sim::Get().Show(std::move(r))) return false;
  state->valid = false;
  return true;
}

// Shared by Dispose and the destructors; the `released` test lets both run while the live count
// drops once.
void FbDispose(detail::FbState& s) {
  if (s.released) return;
  if (s.load) Sim::Get().CancelLoad(s.load);
  s.released = true;
  s.valid = false;
  --g_live;
}
}  // namespace

InterstitialAd::InterstitialAd(std::string placementId)
    : state_(std::make_shared<detail::FbState>()) {
  state_->placementId = std::move(placementId);
  ++g_live;
}
InterstitialAd::~InterstitialAd() { Dispose(); }
// Ties the ad's events to a scene object's life; it does not dispose of the ad when that object
// goes.
void InterstitialAd::Register(GameObject& owner) {
  state_->owner = &owner;
  state_->hasOwner = true;
}
InterstitialEvents& InterstitialAd::events() { return state_->inter; }
void InterstitialAd::LoadAd() { FbLoad(state_); }
bool InterstitialAd::IsValid() const {
  // While the cap holds, a loaded ad reads as not valid but is kept, and it can read as valid
  // again later.
  return state_->valid && !state_->released && !Sim::Get().InterstitialCapped();
}
bool InterstitialAd::Show() { return FbShow(state_); }
void InterstitialAd::Dispose() { FbDispose(*state_); }
bool InterstitialAd::disposed() const { return state_->released; }

RewardedVideoAd::RewardedVideoAd(std::string placementId)
    : state_(std::make_shared<detail::FbState>()) {
  state_->placementId = std::move(placementId);
  state_->kind = Kind::Rewarded;
  ++g_live;
}
RewardedVideoAd::~RewardedVideoAd() { Dispose(); }
void RewardedVideoAd::Register(GameObject& owner) {
  state_->owner = &owner;
  state_->hasOwner = true;
}
RewardedVideoEvents& RewardedVideoAd::events() { return state_->rewarded; }
void RewardedVideoAd::LoadAd() { FbLoad(state_); }
bool RewardedVideoAd::IsValid() const { return state_->valid && !state_->released; }
bool RewardedVideoAd::Show() { return FbShow(state_); }
void RewardedVideoAd::Dispose() { FbDispose(*state_); }
bool RewardedVideoAd::disposed() const { return state_->released; }

// Interstitial and rewarded objects share this count.
int LiveAdObjects() { return g_live; }

}  // namespace fbaudience

// ---------------------------------------------------------------------------------------
// The engine vendor's network

namespace vendorads {
namespace {

struct Placement {
  bool ready = false;
  uint64_t load = 0;
};
struct State {
  bool initialized = false;
  std::string gameId;
  Placement video, rewarded;
  int generation = 0;
};
State& S() {
  static State s;
  return s;
}

// Maps a name to its slot: an empty name means "video". For an unknown name the result is null and
// `kind` keeps the value the caller gave it.
Placement* Find(const std::string& placement, Kind* kind = nullptr) {
  if (placement.empty() || placement == "video") {
    if (kind) *kind = Kind::Interstitial;
    return &S().video;
  }
  if (placement == kRewardedPlacement) {
    if (kind) *kind = Kind::Rewarded;
    return &S().rewarded;
  }
  return nullptr;
}

// The network keeps its placements filled by itself: after a show or a failed load it loads
// again.
void Fetch(Placement State::*which, Kind kind) {
  State& s = S();
  Placement& p = s.*which;
  // Lets callers ask freely: nothing starts before initialisation, while an ad is ready or while a
  // load is pending.
  if (!s.initialized || p.ready || p.load) return;
  int generation = s.generation;
  p.load = Sim::Get().StartLoad(Network::Vendor, kind, [which, kind, generation](Answer a) {
    State& st = S();
    if (st.generation != generation) return;
    Placement& placement = st.*which;
    placement.load = 0;
    placement.ready = a == Answer::Fill;
    // `load` was cleared above, so the guard in Fetch lets this retry through. There is no limit
    // on attempts; they go on until a fill arrives or a reset changes the generation.
    if (!placement.ready) Fetch(which, kind);
  });
}

}  // namespace

bool isSupported() { return Sim::Get().vendorSupported; }
bool isInitialized() { return S().initialized; }

void Initialize(const std::string& gameId) {
  State& s = S();
  // A second call is ignored and the first game id stays. On an unsupported platform the state
  // remains uninitialised, so IsReady is false and Show reports Failed.
  if (s.initialized || !isSupported()) return;
  s.initialized = true;
  s.gameId = gameId;
  Fetch(&State::video, Kind::Interstitial);
  Fetch(&State::rewarded, Kind::Rewarded);
}

bool IsReady(const std::string& placement) {
  Kind kind = Kind::Interstitial;
  Placement* p = Find(placement, &kind);
  // The cap applies to "video" only. An unknown placement also passes through here with the
  // default kind, but ends false either way.
  if (kind == Kind::Interstitial && Sim::Get().InterstitialCapped()) return false;
  return S().initialized && p && p->ready;
}

void Show(const std::string& placement, ShowOptions options) {
  Kind kind = Kind::Interstitial;
  Placement* p = Find(placement, &kind);
  auto result = options.resultCallback;
  int generation = S().generation;
  // Holds its own copy of the callback because it runs after Show has returned, and stays silent
  // if the engine was reset in between.
  auto report = [result, generation](ShowResult r) {
    if (S().generation == generation) Call(result, r);
  };
  if (!S().initialized || !p || !p->ready) {
    // Posted instead of called directly, so the caller does not get its result while still inside
    // Show.
    Sim::Get().Post([report] { report(ShowResult::Failed); });
    return;
  }
  ads::detail::ShowRequest r;
  r.network = Network::Vendor;
  r.kind = kind;
  Placement State::*which = kind == Kind::Rewarded ? &State::rewarded : &State::video;
  r.closed = [report, which, kind, generation](bool finished) {
    // `report` has its own generation check, but Fetch must be stopped as well, or an old show
    // would start a load for the new engine.
    if (S().generation != generation) return;
    report(finished ? ShowResult::Finished : ShowResult::Skipped);
    // Can start a load because `ready` was cleared when the show was accepted. It follows the
    // report, so during the result callback the placement still reads as not ready.
    Fetch(which, kind);
  };
  if (!Sim::Get().Show(std::move(r))) {
    Sim::Get().Post([report] { report(ShowResult::Failed); });
    return;
  }
  // Skipped when the simulator refuses, so the ad remains ready for another try.
  p->ready = false;
}

void ResetForNewEngine() {
  // Carried over and raised by one, as the fresh state would restart at 0 and could match
  // callbacks from an earlier engine.
  int generation = S().generation + 1;
  S() = State{};
  S().generation = generation;
}

}  // namespace vendorads

}  // namespace engine
