#include "rewards/free_cash.h"

#include <gtest/gtest.h>

#include "garage/garage_fixture.h"
#include "rewards/free_cash_script.h"

using namespace engine;

namespace {

// The free-cash panel as the garage builds it, shown over the garage.
class FreeCashTest : public garage_testing::GarageFixture {
 protected:
  void SetUp() override {
    GarageFixture::SetUp();
    Open();
    panel = garage->freeCoinsController.Get();
    ASSERT_NE(panel, nullptr);
  }
  void ShowPanel() {
    panel->SetActive(true);
    tw.Frames(1);
  }
  template <typename Offer>
  Offer* Get() {
    return panel->GetComponentInChildren<Offer>(true);
  }
  GameObject* panel = nullptr;
};

}  // namespace

// Each offer pays its sum once its counter reaches the target, no sooner, and starts again.
TEST_F(FreeCashTest, EachOfferPaysItsSumAtItsTargetAndStartsCountingAgain) {
  const struct {
    int* counter;
    int target, sum;
    const char* key;
  } cases[] = {
      {&DataCentre::AdsIncrement2000, 5, 5000, "AdsIncrement2000"},
      {&DataCentre::AdsIncrement5000, 10, 10000, "AdsIncrement5000"},
      {&DataCentre::AdsIncrement15000, 15, 15000, "AdsIncrement15000"},
      {&DataCentre::AdsIncrement50000, 20, 20000, "AdsIncrement50000"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.key);
    DataCentre::Coins = 100;
    *c.counter = c.target - 1;
    ShowPanel();
    tw.Frames(2);
    EXPECT_EQ(DataCentre::Coins, 100) << "one short of the target pays nothing";
    *c.counter = c.target;
    tw.Frames(1);
    EXPECT_EQ(DataCentre::Coins, 100 + c.sum);
    EXPECT_EQ(*c.counter, 0);
    GameObject* popup = GameObject::Find("FreeCashPopup");
    ASSERT_NE(popup, nullptr);
    EXPECT_EQ(GameObject::Find("FreeCashText")->GetComponent<Text>()->text, std::to_string(c.sum));
    EXPECT_TRUE(Saved(std::string(c.key) + " : 0 : System.Int32"));
    EXPECT_TRUE(Saved("Coins : " + std::to_string(100 + c.sum) + " : System.Int32"));
    popup->SetActive(false);
    panel->SetActive(false);
    tw.Advance(1.1f);
  }
}

// Views counted while the panel was hidden pay once; the extra ones are not carried over.
TEST_F(FreeCashTest, AnOverfullCounterPaysOnceAndTheGateHoldsForASecond) {
  DataCentre::AdsIncrement2000 = 7;
  ShowPanel();
  EXPECT_EQ(DataCentre::Coins, 5000);
  EXPECT_EQ(DataCentre::AdsIncrement2000, 0);
  DataCentre::AdsIncrement2000 = 5;
  tw.Advance(0.5f);
  EXPECT_EQ(DataCentre::Coins, 5000) << "the pay-out gate is still closed";
  tw.Advance(0.6f);
  EXPECT_EQ(DataCentre::Coins, 10000);
  EXPECT_EQ(Get<FreeCash1>()->AdsText->text, "0");
}

// The counter is emptied before the first of the pay-out's two saves: the file that first
// save wrote (kept as the backup by the second) already holds the coins with an empty
// counter, so a crash between the saves cannot pay again.
TEST_F(FreeCashTest, ThePayOutsFirstSaveAlreadyHoldsTheEmptyCounter) {
  DataCentre::AdsIncrement5000 = 10;
  DataCentre::Save();
  ShowPanel();
  ASSERT_EQ(DataCentre::Coins, 10000);
  std::string first = File(SaveStore::BackupPath());
  EXPECT_NE(first.find("AdsIncrement5000 : 0 : System.Int32"), std::string::npos);
  EXPECT_NE(first.find("Coins : 10000 : System.Int32"), std::string::npos);
}

// The whole road: the offer's button arms its request, a watched video counts one, and the
// fifth video pays.
TEST_F(FreeCashTest, WatchedVideosCountTowardsTheOfferThatAskedForThem) {
  DataCentre::AdsIncrement2000 = 4;
  ShowPanel();
  Button* watch = GameObject::Find("WatchAdFor2000")->GetComponent<Button>();
  watch->Press();
  EXPECT_EQ(RewardManager::Instance()->RewardType, 1);
  EXPECT_EQ(RewardManager::Instance()->is3000, 1);
  ASSERT_TRUE(ShowingNetwork().has_value());
  CompleteAd();
  tw.Frames(1);
  EXPECT_EQ(DataCentre::Coins, 5000);
  EXPECT_EQ(DataCentre::AdsIncrement2000, 0);
  EXPECT_TRUE(GameObject::Find("FreeCashPopup") != nullptr);
  GameObject::Find("CloseFreeCashPopup")->GetComponent<Button>()->Press();
  EXPECT_EQ(GameObject::Find("FreeCashPopup"), nullptr) << "closed";
  auto* script = panel->GetComponent<FreeCashScript>();
  ASSERT_NE(script, nullptr);
  tw.Frames(1);
  EXPECT_EQ(script->TotalCoinsText->text, "5000");
}
