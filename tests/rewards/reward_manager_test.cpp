/*
 * Writes the request fields of RewardManager by hand, reports a video as watched, and checks what
 * reached DataCentre, the save file or a revive panel. Most tests report through ManageAllRewards,
 * which needs no video; one plays a simulated ad through AdManager, and another uses the take,
 * complete and withdraw calls that tie requests to one video's number. A payment can close a gate
 * for a while, so a test that reports again first advances time past it, unless the closed gate is
 * what it checks.
 */
#include "rewards/reward_manager.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "ads/ads_fixture.h"
#include "platform/device.h"
#include "rewards/revive_panel_link.h"

using namespace engine;

namespace {

// Stands in for the revive panel of a running level.
class FakeRevivePanel : public IMenuController, public RevivePanelLink {
 public:
  int backs = 0, timeUps = 0;
  float scaleSeen = -1;
  void OnEnable() override { RevivePanelLink::instance = this; }
  void SwitchPreviousMenu() override {
    ++backs;
    // Read during the call, not after it, so a test can tell that the pause was already lifted
    // when the panel was told to go back.
    scaleSeen = Time::timeScale;
  }
  // The wreck offer's return goes back through the menu stack, as the real panel's does.
  void AfterReward() override { SwitchPreviousMenu(); }
  void AfterReward_Timeup() override {
    ++timeUps;
    Time::timeScale = 1.0f;
  }
};

class RewardManagerTest : public ads_testing::AdsFixture {
 protected:
  void SetUp() override {
    AdsFixture::SetUp();
    Managers();
    r = RewardManager::Instance();
    ASSERT_NE(r, nullptr);
  }
  // Returns the whole save as text. A file that does not exist yields an empty string, because
  // nothing can be read from the unopened stream, so empty stands for never saved.
  std::string SaveFile() {
    std::ifstream in(Device::DataDirectory() + "/a.bin");
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
  }
  RewardManager* r = nullptr;
};

// Two guards are tried in turn. The second report comes 0.5 s after the first and meets a closed
// gate; the third comes at about 1.1 s, when the gate is open again, and finds no request left.
TEST_F(RewardManagerTest, AnArmedFreeCashOfferCountsOneViewForTwoReports) {
  r->RewardType = 1;
  r->is3000 = 1;
  r->ManageAllRewards();
  tw.Advance(0.5f);
  r->ManageAllRewards();
  EXPECT_EQ(DataCentre::AdsIncrement2000, 1);
  EXPECT_NE(SaveFile().find("AdsIncrement2000 : 1 : System.Int32"), std::string::npos);
  tw.Advance(0.6f);
  EXPECT_EQ(r->abFreeCash1(), 0) << "the gate reopens 1 s later";
  EXPECT_EQ(r->is3000, 0);
  r->ManageAllRewards();
  EXPECT_EQ(DataCentre::AdsIncrement2000, 1) << "the request paid once and was cleared";
}

TEST_F(RewardManagerTest, AFreeCashCodeWithoutItsArmFlagPaysNothing) {
  r->RewardType = 2;
  r->is5000 = 0;
  r->ManageAllRewards();
  EXPECT_EQ(DataCentre::AdsIncrement5000, 0);
  EXPECT_TRUE(SaveFile().empty());
}

TEST_F(RewardManagerTest, AVehicleUpgradeRaisesTheVehicleOnShowAndItsGateReopensInGameTime) {
  // slot counts from 1 and onShow from 0; code 1 to 4 follows the order of the arrays below
  // (SPEED, ACCEL, HAND, NITRO). reopen is the gate's time in seconds, 0.1 for code 1 and 0.2 for
  // the others here. The case at level 4 is not raised, yet its request is still consumed and the
  // gate still closes.
  struct Case {
    int slot, code, onShow, levelBefore;
    bool raised;
    float reopen;
  } cases[] = {{3, 1, 2, 2, true, 0.1f},
               {3, 2, 2, 4, false, 0.2f},
               {2, 4, 6, 1, true, 0.2f},
               {10, 3, 9, 3, true, 0.2f},
               {1, 1, 0, 1, true, 0.1f}};
  for (const Case& c : cases) {
    DataCentre::ResetToInitialValues();
    DataCentre::SPEED_IMPOV_DECIMAL.fill(0.05f);
    DataCentre::ACCEL_IMPOV_DECIMAL.fill(0.04f);
    DataCentre::HAND_IMPOV_DECIMAL.fill(0.03f);
    DataCentre::NITRO_IMPOV_DECIMAL.fill(0.02f);
    DataCentre::CurrentVehicleinSelection = c.onShow;
    size_t v = static_cast<size_t>(c.onShow);
    DataCentre::VehicleFloats* values[] = {&DataCentre::Car_SPEED, &DataCentre::Car_ACCEL,
                                           &DataCentre::Car_HAND, &DataCentre::Car_NITRO};
    DataCentre::VehicleInts* levels[] = {&DataCentre::Car_SPEED_LEVEL, &DataCentre::Car_ACCEL_LEVEL,
                                         &DataCentre::Car_HAND_LEVEL, &DataCentre::Car_NITRO_LEVEL};
    const float steps[] = {0.05f, 0.04f, 0.03f, 0.02f};
    (*levels[c.code - 1])[v] = c.levelBefore;
    // Slot 2 with code 4 and vehicle 6 sets VehicleSlots()[1] to 4; Car_NITRO[6] must then grow by
    // steps[3], 0.02, and its level go from 1 to 2.
    float before = (*values[c.code - 1])[v];
    *r->VehicleSlots()[static_cast<size_t>(c.slot - 1)] = c.code;
    r->ManageAllRewards();
    EXPECT_FLOAT_EQ((*values[c.code - 1])[v], before + (c.raised ? steps[c.code - 1] : 0.0f))
        << c.slot;
    EXPECT_EQ((*levels[c.code - 1])[v], c.levelBefore + (c.raised ? 1 : 0)) << c.slot;
    EXPECT_EQ(*r->VehicleSlots()[static_cast<size_t>(c.slot - 1)], 0) << "consumed";
    // This gate reads 2 when closed and 1 when open, unlike the free-cash and revive gates, which
    // read 0 when open.
    EXPECT_EQ(r->abRewardTypeVehicle, 2);
    Time::timeScale = 0.0f;  // game time stands still: so does the gate
    tw.Advance(1.0f);
    EXPECT_EQ(r->abRewardTypeVehicle, 2);
    Time::timeScale = 1.0f;
    // Two frames short of the reopening, then one frame past it: for 0.1 s the checks fall at
    // about 0.067 s and 0.117 s of game time.
    tw.Advance(c.reopen - 2.0f / 60.0f);
    EXPECT_EQ(r->abRewardTypeVehicle, 2) << c.slot;
    tw.Advance(3.0f / 60.0f);
    EXPECT_EQ(r->abRewardTypeVehicle, 1) << c.slot;
    if (c.raised) {
      EXPECT_NE(SaveFile().find("Car_SPEED_LEVEL"), std::string::npos);
    }
  }
}

// Slots 1 and 5 both ask for code 1. Each wait of 0.2 s outlasts that code's 0.1 s gate, so the
// third report fails to pay because both fields are empty, not because the gate stops it.
TEST_F(RewardManagerTest, OnlyTheLowestSlotPaysPerCompletionAndTheOtherWaitsForTheNext) {
  DataCentre::SPEED_IMPOV_DECIMAL.fill(0.05f);
  DataCentre::CurrentVehicleinSelection = 0;
  r->RewardTypeVehicle_01 = 1;
  r->RewardTypeVehicle_05 = 1;
  r->ManageAllRewards();
  EXPECT_EQ(DataCentre::Car_SPEED_LEVEL[0], 2);
  EXPECT_EQ(r->RewardTypeVehicle_05, 1);
  tw.Advance(0.2f);
  r->ManageAllRewards();
  EXPECT_EQ(DataCentre::Car_SPEED_LEVEL[0], 3);
  tw.Advance(0.2f);
  r->ManageAllRewards();
  EXPECT_EQ(DataCentre::Car_SPEED_LEVEL[0], 3) << "both requests paid once";
}

TEST_F(RewardManagerTest, TheGiftPaysFiveHundredOnceAndIsSavedAtOnce) {
  r->RewardType_Gift = 1;
  r->ManageAllRewards();
  EXPECT_EQ(DataCentre::Coins, 500);
  EXPECT_NE(SaveFile().find("Coins : 500 : System.Int32"), std::string::npos);
  DataCentre::Load();  // the garage reloads the record when shown
  EXPECT_EQ(DataCentre::Coins, 500);
  tw.Advance(0.5f);
  r->ManageAllRewards();
  EXPECT_EQ(DataCentre::Coins, 500);
}

// Code 6 is the time-up revive and code 5 the wreck one. For code 5 the manager itself must set
// the time scale back to 1 before AfterReward, because the fake panel goes back at once and does
// not touch it.
TEST_F(RewardManagerTest, ARevivePaysThroughTheLivePanelAndIsDroppedWithoutOne) {
  int level =
      tw.AddScene("Level", [] { CreateGameObject("RivivePanel").AddComponent<FakeRevivePanel>(); });
  int other = tw.AddScene("Other", [] {});
  SceneManager::LoadScene(level);
  tw.Frames(2);
  auto* panel = FindObjectOfType<FakeRevivePanel>();
  ASSERT_NE(panel, nullptr);
  Time::timeScale = 0.0f;  // the panel paused the run
  r->RewardType = 6;
  r->ManageAllRewards();
  EXPECT_EQ(panel->timeUps, 1);
  EXPECT_EQ(Time::timeScale, 1.0f);
  EXPECT_EQ(r->RewardType, 0);
  tw.Advance(1.1f);
  r->RewardType = 5;
  Time::timeScale = 0.0f;
  r->ManageAllRewards();
  EXPECT_EQ(panel->backs, 1);
  EXPECT_EQ(panel->scaleSeen, 1.0f);

  // A request written in the level, paid after the level is gone: dropped.
  tw.Advance(1.1f);
  r->RewardType = 6;
  SceneManager::LoadScene(other);
  tw.Frames(2);
  r->ManageAllRewards();
  // Clearing the field even when nothing could be paid keeps the old request from reviving the
  // next run, which the reload of the level below checks.
  EXPECT_EQ(r->RewardType, 0);
  EXPECT_EQ(r->abFreeTime(), 0);
  EXPECT_TRUE(tw.log().Contains("revive reward dropped"));
  SceneManager::LoadScene(level);
  tw.Frames(2);
  r->ManageAllRewards();
  EXPECT_EQ(FindObjectOfType<FakeRevivePanel>()->timeUps, 0);
}

TEST_F(RewardManagerTest, ARewardedViewThroughTheAdManagerPaysTheRequestOnce) {
  AdManager* ads = AdManager::Instance();
  ASSERT_NE(ads, nullptr);
  ads->adSequences = {
      ads_testing::Sequence({AdNetwork::ADMOBREWARDEDVIDEO}, AdNetwork::EMPTY, false)};
  tw.Advance(latency + 0.1f);
  r->RewardType_Gift = 1;
  ads->ShowSequence(0);
  tw.Frames(1);
  CompleteAd();
  ads::Simulator::RepeatLastReward();  // the network reports the same view again
  tw.Frames(2);
  EXPECT_EQ(DataCentre::Coins, 500);
}

}  // namespace

namespace {

// The ad layer's side, as AdManager speaks it: requests taken for a video pay only through
// that video's completion; anything else withdraws them; a request written later waits.
TEST_F(RewardManagerTest, AVideoPaysOnlyTheRequestsTakenForItAndWithdrawsTheRestOfThem) {
  EXPECT_FALSE(r->HasRewardRequest());
  EXPECT_EQ(r->TakeRewardRequests(), 0) << "nothing waits";
  r->RewardType = 2;  // offer 2's code without its arm flag asks for nothing
  EXPECT_FALSE(r->HasRewardRequest());
  r->RewardType = 0;

  DataCentre::CurrentVehicleinSelection = 0;
  r->RewardType_Gift = 1;
  r->RewardTypeVehicle_01 = 1;
  r->RewardTypeVehicle_05 = 2;
  int first = r->TakeRewardRequests();
  ASSERT_NE(first, 0);
  EXPECT_FALSE(r->HasRewardRequest()) << "all went with the first video";
  r->RewardType = 1;  // written while the first video shows
  r->is3000 = 1;
  EXPECT_TRUE(r->HasRewardRequest());
  // Differs from ManageAllRewards, where an unpaid higher slot waits for the next report: here the
  // requests belong to one video, so slot 5 is dropped when that video is settled.
  r->OnRewardedAdCompleted(first);
  EXPECT_EQ(DataCentre::Coins, 500);
  EXPECT_EQ(DataCentre::Car_SPEED_LEVEL[0], 2);
  EXPECT_EQ(DataCentre::Car_ACCEL_LEVEL[0], 1) << "one upgrade per video";
  EXPECT_EQ(r->RewardTypeVehicle_05, 0) << "the slot that did not pay is not left for later";
  EXPECT_EQ(DataCentre::AdsIncrement2000, 0) << "not asked for by that video";
  EXPECT_EQ(r->RewardType, 1);

  int second = r->TakeRewardRequests();
  ASSERT_NE(second, first);
  // The number in first is already settled, so this report must not reach the free-cash request,
  // which now belongs to second.
  r->OnRewardedAdCompleted(first);  // a repeated report of the first video
  r->OnRewardedAdWithdrawn(second, RewardedOutcome::Skipped);
  r->OnRewardedAdCompleted(second);  // too late: withdrawn
  EXPECT_EQ(DataCentre::AdsIncrement2000, 0);
  EXPECT_EQ(r->RewardType, 0);
  EXPECT_EQ(r->is3000, 0);
  EXPECT_TRUE(tw.log().Contains("reward request RewardType 1 withdrawn: its video was skipped"));
  EXPECT_FALSE(r->HasRewardRequest());
}

TEST_F(RewardManagerTest, ARevivePaysOnlyAnOpenPanel) {
  int level =
      tw.AddScene("Level", [] { CreateGameObject("RivivePanel").AddComponent<FakeRevivePanel>(); });
  SceneManager::LoadScene(level);
  tw.Frames(2);
  auto* panel = FindObjectOfType<FakeRevivePanel>();
  ASSERT_NE(panel, nullptr);
  // The panel registered itself when it was enabled and still exists, so the manager has to look
  // at whether it is active, not merely whether there is one.
  panel->gameObject().SetActive(false);  // closed, its level still loaded
  r->RewardType = 6;
  r->ManageAllRewards();
  EXPECT_EQ(panel->timeUps, 0);
  EXPECT_TRUE(tw.log().Contains("revive reward dropped"));
  EXPECT_EQ(r->abFreeTime(), 0) << "the gate stays open for the next revive";
}

}  // namespace
