#pragma once
// A headless engine with the simulated ad networks, an AdManager configured in code and a
// RewardManager, both on objects of the start-up kind (they survive scene loads).

#include <gtest/gtest.h>

#include <ctime>

#include "ads/ad_manager.h"
#include "platform/ads_sdk.h"
#include "platform/audio.h"
#include "platform/clock.h"
#include "platform/input.h"
#include "platform/prefs_store.h"
#include "platform/render.h"
#include "platform/save_store.h"
#include "platform/ui.h"
#include "progress/data_centre.h"
#include "rewards/reward_manager.h"
#include "support/test_world.h"

namespace ads_testing {

inline AdSequence Sequence(std::vector<AdNetwork> rotation, AdNetwork failOver, bool skipFirst) {
  AdSequence s;
  s.adSequence = std::move(rotation);
  s.failOver = failOver;
  s.skipFirst = skipFirst;
  return s;
}

class AdsFixture : public testing_support::WorldTest {
 protected:
  void SetUp() override {
    engine::Screen::SetSize(1920, 1080);
    engine::SaveStore::Reset();
    engine::PrefsStore::Reset();
    DataCentre::ResetToInitialValues();
    tw.world().AddSystem<engine::InputSystem>();
    tw.world().AddSystem<engine::UISystem>();
    tw.world().AddSystem<engine::ads::AdsSystem>();
    engine::ads::Simulator::SetLatency(latency);
    // These tests are about the sequences, not the frequency cap (ads_sdk_test has it).
    engine::ads::Simulator::SetInterstitialCap(0, 0);
  }
  void TearDown() override { DataCentre::ResetToInitialValues(); }

  /// Creates the managers; `configure` sets the AdManager's fields before it wakes.
  AdManager& Managers(const std::function<void(AdManager&)>& configure = {}) {
    engine::GameObject& go = engine::CreateGameObject("AdManager");
    go.SetActive(false);
    AdManager* m = go.AddComponent<AdManager>();
    m->isRewardedUsed = true;
    m->aSChartboostSignature = "chartboost-signature-secret";
    if (configure) configure(*m);
    go.SetActive(true);
    if (withRewards) engine::CreateGameObject("RewardManager").AddComponent<RewardManager>();
    tw.Frames(1);  // Start
    return *m;
  }
  /// Runs frames until the start-up loads (Facebook after 2 s) have answered.
  void SettleStartup() { tw.Advance(2.0f + latency + 0.1f); }
  std::optional<engine::ads::Network> ShowingNetwork() {
    tw.Frames(1);
    auto s = engine::ads::Simulator::Current();
    if (!s) return std::nullopt;
    return s->network;
  }
  void CloseAd() {
    engine::ads::Simulator::Close();
    tw.Frames(1);
  }
  void CompleteAd() {
    engine::ads::Simulator::Complete();
    tw.Frames(1);
  }

  float latency = 0.5f;
  bool withRewards = true;
};

}  // namespace ads_testing
