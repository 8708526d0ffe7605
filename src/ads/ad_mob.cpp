/*
 * Keeps up to three AdMob banners and one interstitial, each replaced as a whole: the old ad is
 * released, a new one is built, and a load starts with the request from createAdRequest. The
 * interstitial keeps itself supplied, since its close and load-failure handlers ask for another ad
 * under the stored ID until the failure count ends the retries. RequestInterstitial must therefore
 * run once before the first show, and ShowInterstitial hands out each loaded ad a single time.
 */
#include "ads/ad_mob.h"

#include "platform/log.h"

using engine::Log;
namespace admob = engine::admob;

namespace {

// The main banner's handlers only log.
void AttachBannerLogs(admob::BannerView& view) {
  auto& e = view.events();
  e.OnAdLoaded = [] { Log::Info("HandleAdLoaded event received."); };
  e.OnAdFailedToLoad = [](const std::string& message) {
    Log::Info("HandleFailedToReceiveAd event received with message: ", message);
  };
  e.OnAdOpening = [] { Log::Info("HandleAdOpened event received"); };
  e.OnAdClosed = [] {
    Log::Info("HandleAdClosing event received");
    Log::Info("HandleAdClosed event received");
  };
  e.OnAdLeavingApplication = [] { Log::Info("HandleAdLeftApplication event received"); };
}

}  // namespace

admob::AdRequest AdMob::createAdRequest() const {
  return admob::AdRequest::Builder().AddExtra("color_bg", "9B30FF").Build();
}

// A view that is replaced is released first: the SDK would otherwise keep drawing it.
void AdMob::RequestBanner(const std::string& adID, const admob::AdSize& adSize,
                          admob::AdPosition adPosition) {
  bannerView.reset();
  bannerView = std::make_unique<admob::BannerView>(adID, adSize, adPosition);
  AttachBannerLogs(*bannerView);
  bannerView->LoadAd(createAdRequest());
}

// Replaces its view like the main banner, but attaches no handlers, so the load outcome leaves no
// log line from here.
void AdMob::RequestBanner02(const std::string& adID, const admob::AdSize& adSize,
                            admob::AdPosition adPosition) {
  bannerView02.reset();
  bannerView02 = std::make_unique<admob::BannerView>(adID, adSize, adPosition);
  bannerView02->LoadAd(createAdRequest());
}

void AdMob::RequestBannerRectangle(const std::string& adID, const admob::AdSize& adSize,
                                   admob::AdPosition adPosition) {
  bannerViewRectangle.reset();
  bannerViewRectangle = std::make_unique<admob::BannerView>(adID, adSize, adPosition);
  bannerViewRectangle->LoadAd(createAdRequest());
}

// Stores the ID for later reloads; a caller may pass interstitialID itself, which makes the
// assignment a harmless self-assignment. The handlers capture this, so the AdMob object must stay
// at its address while the interstitial lives, and they are attached before LoadAd so that the
// outcome of the load finds them.
void AdMob::RequestInterstitial(const std::string& adID) {
  interstitialID = adID;
  interstitial.reset();
  interstitial = std::make_unique<admob::InterstitialAd>(adID);
  auto& e = interstitial->events();
  e.OnAdLoaded = [this] { HandleInterstitialLoaded(); };
  e.OnAdFailedToLoad = [this](const std::string& m) { HandleInterstitialFailedToLoad(m); };
  e.OnAdOpening = [this] { HandleInterstitialOpened(); };
  e.OnAdClosed = [this] {
    HandleInterstitialClosing();
    HandleInterstitialClosed();
  };
  e.OnAdLeavingApplication = [this] { HandleInterstitialLeftApplication(); };
  interstitial->LoadAd(createAdRequest());
  interstitialShowed = false;
}

void AdMob::ReinitializeIterstitial() {
  if (interstitial) interstitial->Destroy();
  RequestInterstitial(interstitialID);
  interstitialShowed = false;
}

// Returns true only when Show was called. The first branch also covers interstitials that were
// given up, under the same log line.
bool AdMob::ShowInterstitial() {
  if (interstitialShowed || interstitialStopped) {
    Log::Info("Interstitial already showed");
    return false;
  }
  if (interstitial && interstitial->IsLoaded()) {
    interstitial->Show();
    interstitialShowed = true;
    return true;
  }
  Log::Info("Interstitial is not ready yet.");
  return false;
}

void AdMob::HandleInterstitialLoaded() { Log::Info("HandleInterstitialLoaded event received."); }

void AdMob::HandleInterstitialFailedToLoad(const std::string& message) {
  Log::Info("HandleInterstitialFailedToLoad event received with message: ", message);
  Log::Info("AdFailedToLoadEventArgs: ", message);
  // The test uses the count before this failure: the 20th failure sees 19 and still retries, the
  // 21st sees 20 and stops. A successful load does not reset the count, so failures add up across
  // ads.
  bool stop = interstitialFailedCounter > 19;
  ++interstitialFailedCounter;
  if (stop) {
    interstitialStopped = true;
  } else {
    ReinitializeIterstitial();
  }
}

void AdMob::HandleInterstitialOpened() { Log::Info("HandleInterstitialOpened event received"); }
void AdMob::HandleInterstitialClosing() { Log::Info("HandleInterstitialClosing event received"); }

void AdMob::HandleInterstitialClosed() {
  Log::Info("HandleInterstitialClosed event received");
  if (interstitial) interstitial->Destroy();
  RequestInterstitial(interstitialID);
  interstitialShowed = false;
}

void AdMob::HandleInterstitialLeftApplication() {
  Log::Info("HandleInterstitialLeftApplication event received");
}
