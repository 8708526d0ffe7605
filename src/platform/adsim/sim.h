#pragma once
// The shared state of the simulated ad networks: settings, loads in flight, callbacks waiting
// for the frame boundary, the overlay and the banners. Internal to the engine.

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/ads_sdk.h"
#include "platform/scene.h"

namespace engine::ads::detail {

/// What the overlay calls back as it opens, pays and closes.
struct ShowRequest {
  Network network = Network::AdMob;
  Kind kind = Kind::Interstitial;
  std::function<void()> opened;
  std::function<void()> rewarded;             ///< the countdown ran out (rewarded kinds)
  std::function<void(bool finished)> closed;  ///< finished: the countdown had run out
};

struct BannerSlot {
  int id = 0;      ///< unique for the process, so a view of an old engine never meets a new slot
  int number = 0;  ///< 1 for the engine's first banner, 2 for its second, ...: names its view
  std::string size;
  int width = 0, height = 0;
  bool fullWidth = false;
  int position = 0;  ///< admob::AdPosition
  bool loaded = false, shown = false;
  Ref<GameObject> view;
};

struct Overlay {
  ShowRequest request;
  float elapsed = 0;
  float length = 0;
  bool finished = false;
  bool open = false;  // drawn (it opens at the boundary after the show call)
  bool closeRequested = false;
  int houseAd = 0;  // which of the game's house ads it shows
};

class Sim {
 public:
  static Sim& Get();
  /// Settings from the configuration; nothing loaded or showing.
  void Reset();

  /// Starts a load whose answer is chosen when it finishes; returns its id.
  uint64_t StartLoad(Network network, Kind kind, std::function<void(Answer)> done);
  void CancelLoad(uint64_t id);
  /// Runs `call` at the next frame boundary.
  void Post(std::function<void()> call);
  /// Puts the ad on screen at the next boundary; false when another one is showing, or when
  /// it is an interstitial and the cap holds.
  bool Show(ShowRequest request);
  /// Whether the frequency cap holds interstitials back now: a network asked then answers as
  /// if it had none to give.
  bool InterstitialCapped() const;

  int AddBanner(const admob::AdSize& size, admob::AdPosition position);
  BannerSlot* Banner(int id);
  void RemoveBanner(int id);

  // Steering, as Simulator exposes it.
  Answer answers[4][3]{};
  float latency = 1.0f;
  float interstitialCloseAfter = 2.0f;
  float rewardedLength = 5.0f;
  bool rewardValidated = true;
  bool vendorSupported = true;
  /// The app-wide interstitial cap: none in the first `interstitialGrace` seconds of real
  /// time, then none within `interstitialInterval` seconds of the last one's close.
  float interstitialGrace = 60.0f;
  float interstitialInterval = 180.0f;
  /// Real time (ticks) at which the last interstitial left the screen, if one has shown.
  std::optional<int64_t> lastInterstitialEnd;
  std::optional<Overlay> overlay;
  std::function<void()> lastReward;
  int houseAdCounter = 0;

  /// The frame boundary: loads, overlay, callbacks, holds, drawing state.
  void Boundary(float realDelta);
  /// Before the game's Update: the overlay takes the back key and blocks the game's input.
  void BeforeUpdate();
  void RequestClose(bool complete);

  struct Load {
    uint64_t id;
    Network network;
    Kind kind;
    float remaining;
    std::function<void(Answer)> done;
  };
  std::vector<Load> loads;
  std::vector<std::function<void()>> queue;
  std::vector<BannerSlot> banners;
  bool systemInstalled = false;

 private:
  void OpenOverlay();
  void CloseOverlay();
  void HoldGame();
  uint64_t nextLoad_ = 1;
  int nextBanner_ = 1;
  int nextBannerNumber_ = 1;  // starts again with every engine
  float heldScale_ = 1.0f;
  bool heldAudioPause_ = false;
};

/// The overlay's and banners' scene objects (overlay_view.cpp).
namespace view {
void ShowOverlay(const Overlay& overlay, const std::function<void()>& onClose);
void UpdateOverlay(const Overlay& overlay, bool closable);
void HideOverlay();
void UpdateBanner(BannerSlot& banner);
void DestroyBanner(BannerSlot& banner);
/// Drops the references to scene objects (a fresh engine).
void Forget();
}  // namespace view

}  // namespace engine::ads::detail

// Each network back to a fresh start (ads_sdk.cpp); callbacks of the old engine do nothing.
namespace engine::admob {
void ResetForNewEngine();
}
namespace engine::chartboost {
void ResetForNewEngine();
}
namespace engine::vendorads {
void ResetForNewEngine();
}
