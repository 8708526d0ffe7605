#pragma once
// The four free-cash offers of the free-cash panel. Each arms its request in reward dispatch
// and asks for a rewarded video; dispatch counts the watched videos in the progress record;
// the offer pays its sum once its counter reaches the target and starts counting again.
// The four share one shape and differ in their counter, target, sum and request.

#include "platform/scene.h"
#include "platform/ui.h"

class RewardManager;

class FreeCashOffer : public engine::Component {
 public:
  engine::Ref<engine::Text> AdsText;
  engine::Ref<engine::GameObject> FreeCashPopup;
  engine::Ref<engine::Text> FreeCashText;
  /// Pay-out gate: 0 open, 1 a pay-out just happened.
  int ad = 0;

  void ResetAD();

  int Target() const { return target_; }
  int Sum() const { return sum_; }

 protected:
  FreeCashOffer(int& counter, int target, int sum, int RewardManager::*armFlag, int rewardType);
  /// The button: arm the request, then ask for a rewarded video.
  void WatchAd();
  /// The pay-out test and the counter's text; the first two offers run it late in the frame.
  void CheckPayOut();

 private:
  int& counter_;
  int target_;
  int sum_;
  int RewardManager::*armFlag_;
  int rewardType_;
};

class FreeCash1 : public FreeCashOffer {
 public:
  FreeCash1();
  void WatchAdFor2000() { WatchAd(); }
  void LateUpdate() override { CheckPayOut(); }
};

class FreeCash2 : public FreeCashOffer {
 public:
  FreeCash2();
  void WatchAdFor5000() { WatchAd(); }
  void LateUpdate() override { CheckPayOut(); }
};

class FreeCash3 : public FreeCashOffer {
 public:
  FreeCash3();
  void WatchAdFor15000() { WatchAd(); }
  void Update() override { CheckPayOut(); }
};

class FreeCash4 : public FreeCashOffer {
 public:
  FreeCash4();
  void WatchAdFor50000() { WatchAd(); }
  void Update() override { CheckPayOut(); }
};
