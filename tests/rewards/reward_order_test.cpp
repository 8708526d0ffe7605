// Random orders of ad-network events against the ad and reward managers: every request pays
// at most once, nothing unrequested pays, nothing crashes. Seeded, so every run is the same.

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <random>
#include <vector>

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
  static inline int wrecks = 0, timeUps = 0;
  void OnEnable() override { RevivePanelLink::instance = this; }
  void AfterReward() override {
    ++wrecks;
    SwitchPreviousMenu();
  }
  void AfterReward_Timeup() override { ++timeUps; }
};

// What the player asked for and watched, per request field (the general channel, the ten
// vehicle slots, the gift). A request waits from its writing until a sequence is asked for;
// that call either puts a video on screen (the request goes with it) or it is withdrawn. It
// may pay only once that video was watched to its end; once the video is over it is settled,
// paid or not.
class Ledger {
 public:
  enum class State { None, Waiting, Asked, Watched };
  static constexpr size_t kGeneral = 0, kGift = 11;
  static size_t Slot(size_t i) { return 1 + i; }

  State state(size_t channel) const { return channels_[channel].state; }
  int code(size_t channel) const { return channels_[channel].code; }
  /// A player can ask only while the field's earlier request is settled.
  bool CanWrite(size_t channel) const {
    State s = state(channel);
    return s == State::None || s == State::Waiting;
  }
  /// Returns whether this is a new request (not a second press before the video).
  bool Write(size_t channel, int code) {
    Entry& e = channels_[channel];
    bool fresh = e.state == State::None;
    e = {State::Waiting, code, 0};
    return fresh;
  }
  void SequenceAsked(std::optional<int> shownSerial) {
    for (Entry& e : channels_) {
      if (e.state != State::Waiting) continue;
      if (shownSerial)
        e = {State::Asked, e.code, *shownSerial};
      else
        e = {};  // nothing shown: withdrawn
    }
  }
  void VideoWatched(int serial) {
    for (Entry& e : channels_)
      if (e.state == State::Asked && e.view == serial) e.state = State::Watched;
  }
  bool MayPay(size_t channel, int code) const {
    return state(channel) == State::Watched && this->code(channel) == code;
  }
  /// A payment settles every request of its video.
  void Paid(size_t channel) {
    int view = channels_[channel].view;
    for (Entry& e : channels_)
      if (e.state == State::Watched && e.view == view) e = {};
  }
  int WatchedVehicleSlots() const {
    int n = 0;
    for (size_t i = 0; i < 10; ++i) n += state(Slot(i)) == State::Watched;
    return n;
  }
  void PaidVehicleSlot() {
    for (size_t i = 0; i < 10; ++i)
      if (state(Slot(i)) == State::Watched) return Paid(Slot(i));
  }
  /// No ad is on screen or closing: every video's outcome has been told.
  void VideosOver() {
    for (Entry& e : channels_)
      if (e.state == State::Asked || e.state == State::Watched) e = {};
  }

 private:
  struct Entry {
    State state = State::None;
    int code = 0;
    int view = 0;
  };
  std::array<Entry, 12> channels_{};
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
  Ledger ledger;
  int paid = 0, requested = 0;
  const int frameChoices[] = {0, 1, 1, 2, 3, 6, 20, 70};
  const Network networks[] = {Network::AdMob, Network::Chartboost, Network::Facebook,
                              Network::Vendor};
  const Answer answers[] = {Answer::Fill, Answer::Fill, Answer::Fill, Answer::NoFill, Answer::Fail};
  auto watchedOnScreen = [&] {
    auto showing = Simulator::Current();
    if (showing && showing->kind == Kind::Rewarded && showing->finished)
      ledger.VideoWatched(showing->serial);
  };

  for (int order = 0; order < 10000; ++order) {
    DataCentre::CurrentVehicleinSelection = pick(10);
    if (order % 200 == 0) LowerLevels();
    for (int step = 0; step < 6; ++step) {
      int coins = DataCentre::Coins, levels = TotalLevels();
      int timeUps = CountingRevivePanel::timeUps, wrecks = CountingRevivePanel::wrecks;
      std::array<int, 4> cash = {DataCentre::AdsIncrement2000, DataCentre::AdsIncrement5000,
                                 DataCentre::AdsIncrement15000, DataCentre::AdsIncrement50000};
      bool wrote = false;
      switch (pick(12)) {
        case 0:  // gift (a second press before a video writes the same field)
          if (ledger.CanWrite(Ledger::kGift)) {
            r->RewardType_Gift = 1;
            requested += ledger.Write(Ledger::kGift, 1);
            wrote = true;
          }
          break;
        case 1: {  // upgrade for an ad
          size_t slot = static_cast<size_t>(pick(10));
          if (ledger.CanWrite(Ledger::Slot(slot))) {
            int code = 1 + pick(4);
            *r->VehicleSlots()[slot] = code;
            requested += ledger.Write(Ledger::Slot(slot), code);
            wrote = true;
          }
          break;
        }
        case 2:  // a free-cash offer or a revive
          if (ledger.CanWrite(Ledger::kGeneral)) {
            int code = 1 + pick(6);
            r->RewardType = code;
            if (code == 1) r->is3000 = 1;
            if (code == 2) r->is5000 = 1;
            if (code == 3) r->is10000 = 1;
            if (code == 4) r->is20000 = 1;
            requested += ledger.Write(Ledger::kGeneral, code);
            wrote = true;
          }
          break;
        case 3:
        case 4: {
          int sequence = pick(20) == 0 ? pick(5) - 2 : 0;
          int before = Simulator::ShowsStarted();
          ads->ShowSequence(sequence);
          if (sequence == 0)
            ledger.SequenceAsked(Simulator::ShowsStarted() > before ? std::optional(before)
                                                                    : std::nullopt);
          break;
        }
        case 5:
          watchedOnScreen();
          if (auto showing = Simulator::Current();
              Simulator::Complete() && showing->kind == Kind::Rewarded)
            ledger.VideoWatched(showing->serial);
          break;
        case 6:
          watchedOnScreen();
          Simulator::Skip();
          break;
        case 7:
          watchedOnScreen();
          Simulator::Close();
          break;
        case 8:  // a network repeating its report once the video is over (it arrives at the
                 // next frame, before anything else could be shown)
          if (!Simulator::Busy() && Simulator::RepeatLastReward()) tw.Frames(1);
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
      for (int f = frameChoices[pick(8)]; f > 0; --f) {
        tw.Frames(1);
        watchedOnScreen();
      }

      int gifts = DataCentre::Coins - coins;
      ASSERT_TRUE(gifts == 0 || (gifts == 500 && ledger.MayPay(Ledger::kGift, 1)))
          << "order " << order << " gift " << gifts;
      // Every payment is checked against the ledger before any of them settles its video.
      std::vector<size_t> settled;
      if (gifts) {
        ASSERT_EQ(r->RewardType_Gift, 0);
        settled.push_back(Ledger::kGift);
      }
      for (int n = 0; n < 4; ++n) {
        std::array<int, 4> now = {DataCentre::AdsIncrement2000, DataCentre::AdsIncrement5000,
                                  DataCentre::AdsIncrement15000, DataCentre::AdsIncrement50000};
        int d = now[static_cast<size_t>(n)] - cash[static_cast<size_t>(n)];
        ASSERT_TRUE(d == 0 || (d == 1 && ledger.MayPay(Ledger::kGeneral, n + 1)))
            << "order " << order << " offer " << n + 1;
        if (d) settled.push_back(Ledger::kGeneral);
      }
      int revived = CountingRevivePanel::timeUps - timeUps;
      ASSERT_TRUE(revived == 0 || (revived == 1 && ledger.MayPay(Ledger::kGeneral, 6)))
          << "order " << order << " time-up revive";
      int wrecked = CountingRevivePanel::wrecks - wrecks;
      ASSERT_TRUE(wrecked == 0 || (wrecked == 1 && ledger.MayPay(Ledger::kGeneral, 5)))
          << "order " << order << " wreck revive";
      if (revived || wrecked) settled.push_back(Ledger::kGeneral);
      int upgrades = TotalLevels() - levels;
      ASSERT_LE(upgrades, std::min(1, ledger.WatchedVehicleSlots())) << "order " << order;
      if (upgrades) ++paid;
      for (size_t channel : settled) ledger.Paid(channel);
      if (upgrades) ledger.PaidVehicleSlot();
      paid += static_cast<int>(settled.size());
      if (!Simulator::Busy()) ledger.VideosOver();
      // Every video that went to a network has told how it ended once no ad is on screen.
      ASSERT_FALSE(ads->RewardedViewPending() && !Simulator::Busy()) << "order " << order;
    }
  }
  EXPECT_LE(paid, requested);
  EXPECT_GT(paid, 1000) << "the orders must reach the paying paths";
}

}  // namespace
