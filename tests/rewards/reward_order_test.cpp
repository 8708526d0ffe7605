// Random orders of ad-network events against the ad and reward managers: every request pays
// at most once, nothing unrequested pays, nothing crashes. Seeded, so every run is the same.

#include <gtest/gtest.h>

#include <random>

#include "ads/ads_fixture.h"
#include "rewards/revive_panel_link.h"

using namespace engine;
using ads::Answer;
using ads::Kind;
using ads::Network;
using ads::Simulator;

namespace {

class CountingRevivePanel : public IMenuController, public RevivePanelLink {
 public:
  static inline int timeUps = 0;
  void OnEnable() override { RevivePanelLink::instance = this; }
  void AfterReward() override { SwitchPreviousMenu(); }
  void AfterReward_Timeup() override { ++timeUps; }
};

struct Ledger {
  bool gift = false;
  int freeCash = 0;  // the offer whose request is pending, 0 none
  int revive = 0;
  std::array<bool, 10> slots{};
};

class RewardOrders : public ads_testing::AdsFixture {
 protected:
  void SetUp() override {
    latency = 0.05f;
    AdsFixture::SetUp();
    level = tw.AddScene(
        "Level", [] { CreateGameObject("RivivePanel").AddComponent<CountingRevivePanel>(); });
    menu = tw.AddScene("Menu", [] {});
    Managers([](AdManager& a) {
      a.adSequences = {ads_testing::Sequence(
          {AdNetwork::ADMOBREWARDEDVIDEO, AdNetwork::CHARTBOOSTREWARDEDVIDEO,
           AdNetwork::FACEBOOKREWARDEDVIDEO, AdNetwork::VENDORADSREWARDEDVIDEO},
          AdNetwork::FACEBOOKREWARDEDVIDEO, false)};
    });
    DataCentre::SPEED_IMPOV_DECIMAL.fill(0.01f);
    DataCentre::ACCEL_IMPOV_DECIMAL.fill(0.01f);
    DataCentre::HAND_IMPOV_DECIMAL.fill(0.01f);
    DataCentre::NITRO_IMPOV_DECIMAL.fill(0.01f);
  }

  int TotalLevels() {
    int n = 0;
    for (auto* levels : {&DataCentre::Car_SPEED_LEVEL, &DataCentre::Car_ACCEL_LEVEL,
                         &DataCentre::Car_HAND_LEVEL, &DataCentre::Car_NITRO_LEVEL})
      for (int l : *levels) n += l;
    return n;
  }
  void LowerLevels() {
    for (auto* levels : {&DataCentre::Car_SPEED_LEVEL, &DataCentre::Car_ACCEL_LEVEL,
                         &DataCentre::Car_HAND_LEVEL, &DataCentre::Car_NITRO_LEVEL})
      levels->fill(1);
  }

  int level = 0, menu = 0;
};

TEST_F(RewardOrders, EveryRequestPaysAtMostOnceAndNothingUnrequestedPays) {
  std::mt19937 rng(20240611);
  auto pick = [&](int n) { return static_cast<int>(rng() % static_cast<unsigned>(n)); };
  RewardManager* r = RewardManager::Instance();
  AdManager* ads = AdManager::Instance();
  ASSERT_TRUE(r && ads);
  Ledger pending;
  int paid = 0, requested = 0;
  const int frameChoices[] = {0, 1, 1, 2, 3, 6, 20, 70};
  const Network networks[] = {Network::AdMob, Network::Chartboost, Network::Facebook,
                              Network::Vendor};
  const Answer answers[] = {Answer::Fill, Answer::Fill, Answer::Fill, Answer::NoFill, Answer::Fail};

  for (int order = 0; order < 10000; ++order) {
    DataCentre::CurrentVehicleinSelection = pick(10);
    if (order % 200 == 0) LowerLevels();
    for (int step = 0; step < 6; ++step) {
      int coins = DataCentre::Coins, levels = TotalLevels(), timeUps = CountingRevivePanel::timeUps;
      std::array<int, 4> cash = {DataCentre::AdsIncrement2000, DataCentre::AdsIncrement5000,
                                 DataCentre::AdsIncrement15000, DataCentre::AdsIncrement50000};
      std::array<int, 10> slotsBefore{};
      for (size_t i = 0; i < 10; ++i) slotsBefore[i] = *r->VehicleSlots()[i];
      bool wrote = false;
      switch (pick(12)) {
        case 0:  // gift (a second request before a completion writes the same field)
          r->RewardType_Gift = 1;
          requested += !pending.gift;
          pending.gift = wrote = true;
          break;
        case 1: {  // upgrade for an ad
          size_t slot = static_cast<size_t>(pick(10));
          *r->VehicleSlots()[slot] = 1 + pick(4);
          requested += !pending.slots[slot];
          pending.slots[slot] = wrote = true;
          break;
        }
        case 2:  // a free-cash offer or a revive, when the shared channel is free
          if (r->RewardType == 0) {
            int code = 1 + pick(6);
            r->RewardType = code;
            if (code == 1) r->is3000 = 1;
            if (code == 2) r->is5000 = 1;
            if (code == 3) r->is10000 = 1;
            if (code == 4) r->is20000 = 1;
            (code <= 4 ? pending.freeCash : pending.revive) = code;
            ++requested;
            wrote = true;
          }
          break;
        case 3:
        case 4:
          ads->ShowSequence(pick(20) == 0 ? pick(5) - 2 : 0);
          break;
        case 5:
          Simulator::Complete();
          break;
        case 6:
          Simulator::Skip();
          break;
        case 7:
          Simulator::Close();
          break;
        case 8:  // a duplicated completion, also after the close
          Simulator::RepeatLastReward();
          break;
        case 9:
          Simulator::SetAnswer(networks[pick(4)], Kind::Rewarded, answers[pick(5)]);
          break;
        case 10:
          SceneManager::LoadScene(pick(2) ? level : menu);
          break;
        case 11:
          break;
      }
      if (wrote) continue;  // requests take no time: every payment falls in a checked step
      tw.Frames(frameChoices[pick(8)]);

      int gifts = (DataCentre::Coins - coins);
      ASSERT_TRUE(gifts == 0 || (gifts == 500 && pending.gift))
          << "order " << order << " gift " << gifts;
      if (gifts) {
        ASSERT_EQ(r->RewardType_Gift, 0);
        pending.gift = false;
        ++paid;
      }
      for (int n = 0; n < 4; ++n) {
        std::array<int, 4> now = {DataCentre::AdsIncrement2000, DataCentre::AdsIncrement5000,
                                  DataCentre::AdsIncrement15000, DataCentre::AdsIncrement50000};
        int d = now[static_cast<size_t>(n)] - cash[static_cast<size_t>(n)];
        ASSERT_TRUE(d == 0 || (d == 1 && pending.freeCash == n + 1))
            << "order " << order << " offer " << n + 1;
        if (d) {
          pending.freeCash = 0;
          ++paid;
        }
      }
      int revived = CountingRevivePanel::timeUps - timeUps;
      ASSERT_TRUE(revived == 0 || (revived == 1 && pending.revive == 6)) << "order " << order;
      if (revived) ++paid;
      if (r->RewardType == 0) pending.freeCash = pending.revive = 0;  // paid or dropped
      int cleared = 0;
      for (size_t i = 0; i < 10; ++i) {
        if (slotsBefore[i] != 0 && *r->VehicleSlots()[i] == 0) {
          ASSERT_TRUE(pending.slots[i]) << "order " << order << " slot " << i;
          pending.slots[i] = false;
          ++cleared;
        }
      }
      ASSERT_LE(TotalLevels() - levels, cleared) << "order " << order;
      paid += cleared;
    }
  }
  EXPECT_LE(paid, requested);
  EXPECT_GT(paid, 1000) << "the orders must reach the paying paths";
}

}  // namespace
