/*
 * Arms a video request with the reward manager and pays a fixed sum once the offer's counter
 * reaches its target. The counter is a reference into the progress record, so counts made
 * elsewhere show up here and emptying it changes the record itself.
 */
#include "rewards/free_cash.h"

#include <string>

#include "ads/ad_manager.h"
#include "menu/ui_sound.h"
#include "platform/log.h"
#include "progress/data_centre.h"
#include "rewards/reward_manager.h"

FreeCashOffer::FreeCashOffer(int& counter, int target, int sum, int RewardManager::*armFlag,
                             int rewardType)
    : counter_(counter), target_(target), sum_(sum), armFlag_(armFlag), rewardType_(rewardType) {
  Expose("ResetAD", &FreeCashOffer::ResetAD);
}

void FreeCashOffer::ResetAD() { ad = 0; }

void FreeCashOffer::WatchAd() {
  ui_sound::Click();
  RewardManager* rewards = RewardManager::Instance();
  if (!rewards) {
    engine::Log::Warning("free cash: no reward manager; the offer is not armed");
    return;
  }
  // Armed before the ad is requested, so that the request is already in place when a reward
  // arrives.
  rewards->*armFlag_ = 1;
  rewards->RewardType = rewardType_;
  if (AdManager* ads = AdManager::Instance()) ads->ShowSequence(5);
}

void FreeCashOffer::CheckPayOut() {
  // With target 5, a counter of 5 pays once and returns to 0; a count above the target is dropped,
  // not carried over.
  if (counter_ >= target_ && ad == 0) {
    ad = 1;
    // The counter is emptied before the first save, so that no save holds both the coins
    // and a full counter: a crash between the two saves cannot pay the sum twice.
    counter_ = 0;
    DataCentre::AddTo(DataCentre::Coins, sum_);
    DataCentre::Save();
    if (FreeCashText) FreeCashText->text = std::to_string(sum_);
    if (FreeCashPopup) FreeCashPopup->SetActive(true);
    DataCentre::Save();
    // Until ResetAD reopens the gate a second later, a counter that is full again waits unpaid.
    Invoke("ResetAD", 1.0f);
  }
  if (AdsText) AdsText->text = std::to_string(counter_);
}

// The sum is the third argument, not the number in the names: 5 videos pay 5000 here.
FreeCash1::FreeCash1()
    : FreeCashOffer(DataCentre::AdsIncrement2000, 5, 5000, &RewardManager::is3000, 1) {
  Expose("WatchAdFor2000", &FreeCash1::WatchAdFor2000);
}
FreeCash2::FreeCash2()
    : FreeCashOffer(DataCentre::AdsIncrement5000, 10, 10000, &RewardManager::is5000, 2) {
  Expose("WatchAdFor5000", &FreeCash2::WatchAdFor5000);
}
FreeCash3::FreeCash3()
    : FreeCashOffer(DataCentre::AdsIncrement15000, 15, 15000, &RewardManager::is10000, 3) {
  Expose("WatchAdFor15000", &FreeCash3::WatchAdFor15000);
}
FreeCash4::FreeCash4()
    : FreeCashOffer(DataCentre::AdsIncrement50000, 20, 20000, &RewardManager::is20000, 4) {
  Expose("WatchAdFor50000", &FreeCash4::WatchAdFor50000);
}
