/*
 * Simulates the ad networks behind one shared Sim: loads count down, an accepted show takes the
 * single overlay slot, and callbacks wait in a queue. AdsSystem drives it, resetting it on
 * construction, blocking the game's input before each update while an ad is open, and calling
 * Boundary at the end of the frame. Boundary is where loads finish, the overlay opens or closes
 * and queued callbacks run, so requests made during a frame only record what is wanted.
 * Simulator's static functions steer and read this same state.
 */
#include "platform/adsim/sim.h"

#include <algorithm>

#include "platform/audio.h"
#include "platform/clock.h"
#include "platform/config.h"
#include "platform/input.h"
#include "platform/log.h"

namespace engine::ads {
namespace detail {
namespace {

// Indexed by the value of Network, so the order must follow that enum.
const char* kNetworkKeys[] = {"admob", "chartboost", "facebook", "vendor"};

// Reads a key such as "ads_sdk.admob.rewarded". A missing setting means fill without a warning; an
// unknown word also means fill, but is logged.
Answer ConfiguredAnswer(int network, Kind kind) {
  std::string key =
      std::string("ads_sdk.") + kNetworkKeys[network] + "." + std::string(KindWord(kind));
  std::optional<std::string> word = Config::String(key);
  if (!word) return Answer::Fill;
  if (std::optional<Answer> a = AnswerFromWord(*word)) return *a;
  Log::Warning("setting ", key, " is not fill, nofill or fail; fill applies");
  return Answer::Fill;
}

float ConfiguredSeconds(const char* key, float fallback, double most = 600.0) {
  double v = Config::Float(key, fallback);
  // The test is negated so that NaN, for which both comparisons are false, is rejected too. A
  // value out of range is replaced by the fallback, not clamped: 601 with a fallback of 1 and the
  // usual limit of 600 gives 1.
  if (!(v >= 0.0 && v <= most)) {
    Log::Warning("setting ", key, " is out of range (0 to ", most, " s); ", fallback, " s applies");
    return fallback;
  }
  return static_cast<float>(v);
}

}  // namespace

// The one instance outlives each engine, which is why a new AdsSystem has to call Reset.
Sim& Sim::Get() {
  static Sim sim;
  return sim;
}

// Views go before the data that leads to them: banners are destroyed before their slots are
// cleared, and the overlay is hidden before Forget drops its handle. `nextLoad_` and `nextBanner_`
// are left running, so an id kept from an earlier engine matches no new load or banner. Settings
// are read again, which undoes what Simulator's setters changed.
void Sim::Reset() {
  admob::ResetForNewEngine();
  chartboost::ResetForNewEngine();
  vendorads::ResetForNewEngine();
  for (BannerSlot& b : banners) view::DestroyBanner(b);
  view::HideOverlay();
  view::Forget();
  loads.clear();
  queue.clear();
  banners.clear();
  overlay.reset();
  lastReward = nullptr;
  houseAdCounter = 0;
  nextBannerNumber_ = 1;
  latency = ConfiguredSeconds("ads_sdk.latency", 1.0f);
  interstitialCloseAfter = ConfiguredSeconds("ads_sdk.interstitial_close_after", 2.0f);
  rewardedLength = ConfiguredSeconds("ads_sdk.rewarded_length", 5.0f);
  interstitialGrace =
      ConfiguredSeconds("ads.interstitial_grace_seconds", 60.0f, Simulator::kMaxCapSeconds);
  interstitialInterval =
      ConfiguredSeconds("ads.interstitial_interval_seconds", 180.0f, Simulator::kMaxCapSeconds);
  lastInterstitialEnd.reset();
  rewardValidated = Config::Bool("ads_sdk.facebook.reward_validated", true);
  vendorSupported = Config::Bool("ads_sdk.vendor.supported", true);
  for (int n = 0; n < 4; ++n)
    for (Kind k : {Kind::Interstitial, Kind::Rewarded, Kind::Banner})
      answers[n][static_cast<int>(k)] = ConfiguredAnswer(n, k);
}

// The latency is fixed at the request, so a later SetLatency leaves this load alone. The answer is
// looked up only when the load finishes, so SetAnswer still affects it. Even with a latency of 0
// the answer waits for a frame boundary.
uint64_t Sim::StartLoad(Network network, Kind kind, std::function<void(Answer)> done) {
  uint64_t id = nextLoad_++;
  loads.push_back({id, network, kind, latency, std::move(done)});
  return id;
}

// Works only while the load is counting down. Once Boundary has queued its callback the id is no
// longer found and the callback still runs.
void Sim::CancelLoad(uint64_t id) {
  std::erase_if(loads, [id](const Load& l) { return l.id == id; });
}

void Sim::Post(std::function<void()> call) { queue.push_back(std::move(call)); }

// Refuses while another ad is waiting, open or closing, and while the cap holds an interstitial
// back; a refused request calls none of its callbacks and does not advance the counter. True means
// only that the slot is taken: the overlay opens at the next boundary.
bool Sim::Show(ShowRequest request) {
  if (overlay) return false;
  if (request.kind == Kind::Interstitial && InterstitialCapped()) return false;
  Overlay o;
  o.length = request.kind == Kind::Rewarded ? rewardedLength : interstitialCloseAfter;
  // Serves both as the show's serial number and as the choice of house ad.
  o.houseAd = houseAdCounter++;
  o.request = std::move(request);
  overlay = std::move(o);
  return true;
}

// Real time since start, as a mediation layer's cap counts it: paused play and time on the
// menus count too.
bool Sim::InterstitialCapped() const {
  // With a grace of 60 s and an interval of 180 s, a request at 59 s is refused; after an
  // interstitial closed at 100 s, requests are refused until 280 s, when one is allowed again.
  // Without an earlier interstitial only the grace counts.
  int64_t now = Time::realtimeTicks;
  if (now < Time::SecondsToTicks(interstitialGrace)) return true;
  return lastInterstitialEnd &&
         now - *lastInterstitialEnd < Time::SecondsToTicks(interstitialInterval);
}

// Two counters are used: `id` is never reused and identifies the slot to callers, while `number`
// restarts with each engine and names the view.
int Sim::AddBanner(const admob::AdSize& size, admob::AdPosition position) {
  BannerSlot b;
  b.id = nextBanner_++;
  b.number = nextBannerNumber_++;
  b.size = size.name;
  b.width = size.width;
  b.height = size.height;
  b.fullWidth = size.fullWidth;
  b.position = static_cast<int>(position);
  banners.push_back(b);
  return b.id;
}

// The pointer leads into `banners` and is stale once that slot is removed, so keep the id and look
// it up again. An unknown id gives null.
BannerSlot* Sim::Banner(int id) {
  for (BannerSlot& b : banners)
    if (b.id == id) return &b;
  return nullptr;
}

void Sim::RemoveBanner(int id) {
  if (BannerSlot* b = Banner(id)) view::DestroyBanner(*b);
  std::erase_if(banners, [id](const BannerSlot& b) { return b.id == id; });
}

// Only marks the overlay; Boundary closes it. With `complete` a rewarded video pays first, and the
// `finished` test keeps one that has already paid from paying twice. The reward is posted here and
// the closed callback later, so the game hears of the reward first.
void Sim::RequestClose(bool complete) {
  if (!overlay) return;
  if (complete && !overlay->finished) {
    overlay->elapsed = std::max(overlay->elapsed, overlay->length);
    overlay->finished = true;
    if (overlay->request.kind == Kind::Rewarded && overlay->request.rewarded) {
      lastReward = overlay->request.rewarded;
      Post(overlay->request.rewarded);
    }
  }
  overlay->closeRequested = true;
}

void Sim::OpenOverlay() {
  overlay->open = true;
  // The game's own values must be saved before HoldGame overwrites them with 0 and paused.
  heldScale_ = Time::timeScale;
  heldAudioPause_ = Audio::pause();
  HoldGame();
  // The close button is shown only while closing is allowed.
  view::ShowOverlay(*overlay, [this] { RequestClose(false); });
  if (overlay->request.opened) Post(overlay->request.opened);
}

void Sim::CloseOverlay() {
  view::HideOverlay();
  if (overlay->open) {
    Time::timeScale = heldScale_;
    Audio::SetPause(heldAudioPause_);
    // The interval of the cap runs from the close, not from the show.
    if (overlay->request.kind == Kind::Interstitial) lastInterstitialEnd = Time::realtimeTicks;
  }
  bool finished = overlay->finished;
  // The callback and the result are copied because the overlay is gone when the queued call runs.
  // The slot is free by then, so the game may ask for another ad from within that callback.
  if (auto closed = overlay->request.closed) Post([closed, finished] { closed(finished); });
  overlay.reset();
}

// The game may set its clock scale or unpause its sound while the overlay shows (a delayed
// step, a reward paid): that becomes the value restored at the close.
void Sim::HoldGame() {
  // If the game sets the scale to 0.5 during an ad, 0.5 is remembered for the close and the scale
  // goes back to 0. A scale already at 0 leaves the remembered value as it is.
  if (Time::timeScale != 0.0f) {
    heldScale_ = Time::timeScale;
    Time::timeScale = 0.0f;
  }
  if (!Audio::pause()) {
    heldAudioPause_ = false;
    Audio::SetPause(true);
  }
}

void Sim::Boundary(float realDelta) {
  // The index stays put after an erase, since the next load has moved into its place. Loads that
  // end in the same frame are queued in the order they were requested.
  for (size_t i = 0; i < loads.size();) {
    loads[i].remaining -= realDelta;
    if (loads[i].remaining > 0) {
      ++i;
      continue;
    }
    Load done = std::move(loads[i]);
    loads.erase(loads.begin() + static_cast<long>(i));
    Answer a = answers[static_cast<int>(done.network)][static_cast<int>(done.kind)];
    Post([fn = std::move(done.done), a] { fn(a); });
  }
  // Time counts only while the ad is open and not closing. A rewarded video pays once when its
  // countdown ends and then stays up until it is closed. An interstitial is not marked finished
  // here; only RequestClose(true) does that.
  if (overlay && overlay->open && !overlay->closeRequested) {
    overlay->elapsed += realDelta;
    if (overlay->request.kind == Kind::Rewarded && !overlay->finished &&
        overlay->elapsed >= overlay->length) {
      overlay->finished = true;
      if (overlay->request.rewarded) {
        lastReward = overlay->request.rewarded;
        Post(overlay->request.rewarded);
      }
    }
  }
  // Closing comes before opening, and both before the callbacks. A show requested by a closed
  // callback below therefore opens one boundary later.
  if (overlay && overlay->closeRequested) CloseOverlay();
  if (overlay && !overlay->open) OpenOverlay();

  // Callbacks posted while these run wait for the next boundary.
  std::vector<std::function<void()>> due;
  // Swapping the queue out lets a callback post more calls without disturbing the loop over `due`.
  due.swap(queue);
  for (auto& call : due) call();

  // Checked and held again after the callbacks, because they may have changed the clock scale or
  // the sound, and the next frame must still start held.
  if (overlay && overlay->open) {
    HoldGame();
    bool closable = overlay->request.kind == Kind::Rewarded || overlay->elapsed >= overlay->length;
    view::UpdateOverlay(*overlay, closable);
  }
  // Done after the callbacks, so a banner whose load was just answered can appear at this same
  // boundary.
  for (BannerSlot& b : banners) view::UpdateBanner(b);
}

void Sim::BeforeUpdate() {
  if (!overlay || !overlay->open) return;
  // The back key closes the ad where its close button would.
  bool closable = overlay->request.kind == Kind::Rewarded || overlay->elapsed >= overlay->length;
  // TakeBackKey comes first in the condition so that the key is consumed even when the ad cannot
  // be closed yet; otherwise the game could still receive it.
  if (Input::TakeBackKey() && closable) RequestClose(false);
  Input::BlockRestOfFrame();
}

}  // namespace detail

using detail::Sim;

std::string_view NetworkName(Network network) {
  switch (network) {
    case Network::AdMob:
      return "AdMob";
    case Network::Chartboost:
      return "Chartboost";
    case Network::Facebook:
      return "Audience Network";
    case Network::Vendor:
      return "Vendor Ads";
  }
  return "?";
}

std::optional<Network> NetworkFromWord(std::string_view word) {
  if (word == "admob") return Network::AdMob;
  if (word == "chartboost") return Network::Chartboost;
  if (word == "facebook") return Network::Facebook;
  if (word == "vendor") return Network::Vendor;
  return std::nullopt;
}

std::optional<Kind> KindFromWord(std::string_view word) {
  if (word == "interstitial") return Kind::Interstitial;
  if (word == "rewarded") return Kind::Rewarded;
  if (word == "banner") return Kind::Banner;
  return std::nullopt;
}

std::optional<Answer> AnswerFromWord(std::string_view word) {
  if (word == "fill") return Answer::Fill;
  if (word == "nofill") return Answer::NoFill;
  if (word == "fail") return Answer::Fail;
  return std::nullopt;
}

std::string_view KindWord(Kind kind) {
  switch (kind) {
    case Kind::Interstitial:
      return "interstitial";
    case Kind::Rewarded:
      return "rewarded";
    case Kind::Banner:
      return "banner";
  }
  return "?";
}

void Simulator::SetAnswer(Network network, Kind kind, Answer answer) {
  Sim::Get().answers[static_cast<int>(network)][static_cast<int>(kind)] = answer;
}
Answer Simulator::GetAnswer(Network network, Kind kind) {
  return Sim::Get().answers[static_cast<int>(network)][static_cast<int>(kind)];
}
void Simulator::SetLatency(float seconds) { Sim::Get().latency = std::max(seconds, 0.0f); }
float Simulator::Latency() { return Sim::Get().latency; }
void Simulator::SetInterstitialCap(float graceSeconds, float intervalSeconds) {
  Sim& sim = Sim::Get();
  sim.interstitialGrace = std::clamp(graceSeconds, 0.0f, kMaxCapSeconds);
  sim.interstitialInterval = std::clamp(intervalSeconds, 0.0f, kMaxCapSeconds);
}
bool Simulator::InterstitialCapped() { return Sim::Get().InterstitialCapped(); }
void Simulator::SetRewardValidated(bool validated) { Sim::Get().rewardValidated = validated; }
void Simulator::SetVendorSupported(bool supported) { Sim::Get().vendorSupported = supported; }

std::optional<Simulator::Showing> Simulator::Current() {
  // On screen: opened at a frame boundary and not yet asked to close.
  const auto& o = Sim::Get().overlay;
  if (!o || !o->open || o->closeRequested) return std::nullopt;
  // `serial` takes the `houseAd` number. `closable` starts as false and is worked out on the next
  // line by the rule Boundary uses.
  Showing s{o->request.network, o->request.kind, o->houseAd, o->elapsed,
            o->length,          o->finished,     false};
  s.closable = o->request.kind == Kind::Rewarded || o->elapsed >= o->length;
  return s;
}

// Acts only on an ad that is open and not yet closing, so a second call before the next boundary
// returns false.
bool Simulator::Complete() {
  if (!Current()) return false;
  Sim::Get().RequestClose(true);
  return true;
}

bool Simulator::Skip() {
  if (!Current()) return false;
  Sim::Get().RequestClose(false);
  return true;
}

bool Simulator::Close() { return Skip(); }

// The last reward is kept after its ad closes and until the engine is reset, so it can be repeated
// at any time in between. It goes through the queue like the first one.
bool Simulator::RepeatLastReward() {
  Sim& sim = Sim::Get();
  if (!sim.lastReward) return false;
  sim.Post(sim.lastReward);
  return true;
}

void Simulator::Reset() { Sim::Get().Reset(); }

// Counts the shows that Sim::Show accepted, including one that has not opened yet; refused
// requests are not counted.
int Simulator::ShowsStarted() { return Sim::Get().houseAdCounter; }

bool Simulator::Busy() { return Sim::Get().overlay.has_value(); }

int Simulator::PendingLoads() { return static_cast<int>(Sim::Get().loads.size()); }

int Simulator::VisibleBanners() {
  int n = 0;
  for (const auto& b : Sim::Get().banners) n += b.loaded && b.shown;
  return n;
}

// Reset reads the settings, so the configuration must be loaded before this is constructed.
AdsSystem::AdsSystem() {
  Sim::Get().Reset();
  Sim::Get().systemInstalled = true;
}

AdsSystem::~AdsSystem() {
  // Callbacks may hold game objects of this engine: none may outlive it.
  Sim& sim = Sim::Get();
  // Waiting callbacks are dropped without being run.
  sim.queue.clear();
  sim.loads.clear();
  sim.overlay.reset();
  sim.lastReward = nullptr;
  sim.banners.clear();
  detail::view::Forget();
  admob::ResetForNewEngine();
  chartboost::ResetForNewEngine();
  vendorads::ResetForNewEngine();
  sim.systemInstalled = false;
}

void AdsSystem::BeforeUpdate() { Sim::Get().BeforeUpdate(); }

// Unscaled time is needed because the clock scale is held at 0 while an ad shows; with scaled time
// the countdown would never advance.
void AdsSystem::EndOfFrame() { Sim::Get().Boundary(Time::unscaledDeltaTime); }

}  // namespace engine::ads
