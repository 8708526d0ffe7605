#pragma once
// The game's wrapper over the AdMob banner views and the AdMob interstitial.

#include <memory>
#include <string>

#include "platform/ads_sdk.h"

class AdMob {
 public:
  std::unique_ptr<engine::admob::BannerView> bannerView;
  std::unique_ptr<engine::admob::BannerView> bannerView02;
  std::unique_ptr<engine::admob::BannerView> bannerViewRectangle;
  std::unique_ptr<engine::admob::InterstitialAd> interstitial;
  bool interstitialShowed = false;
  /// Interstitials given up for this run (after 21 load failures).
  bool interstitialStopped = false;
  int interstitialFailedCounter = 0;
  std::string interstitialID;

  void RequestBanner(const std::string& adID, const engine::admob::AdSize& adSize,
                     engine::admob::AdPosition adPosition);
  void RequestBanner02(const std::string& adID, const engine::admob::AdSize& adSize,
                       engine::admob::AdPosition adPosition);
  void RequestBannerRectangle(const std::string& adID, const engine::admob::AdSize& adSize,
                              engine::admob::AdPosition adPosition);
  void RequestInterstitial(const std::string& adID);
  void ReinitializeIterstitial();
  bool ShowInterstitial();
  /// Every request of the wrapper carries the extra "color_bg" = "9B30FF".
  engine::admob::AdRequest createAdRequest() const;

 private:
  void HandleInterstitialLoaded();
  void HandleInterstitialFailedToLoad(const std::string& message);
  void HandleInterstitialOpened();
  void HandleInterstitialClosing();
  void HandleInterstitialClosed();
  void HandleInterstitialLeftApplication();
};
