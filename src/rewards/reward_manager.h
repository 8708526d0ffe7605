#pragma once
// Turns a completed rewarded advertisement into the reward a screen asked for. A screen
// writes its request (a code in a channel) and then asks for an ad sequence; every completed
// rewarded view runs ManageAllRewards, which pays what is pending behind short re-entry
// gates. A request pays once and is then cleared.

#include <array>

#include "ads/rewarded_ad_listener.h"
#include "menu/persistent_manager.h"
#include "platform/scene.h"

class RewardManager : public PersistentManager<RewardManager>, public RewardedAdListener {
 public:
  RewardManager();
  ~RewardManager() override;

  /// 1 to 4 free cash offers 1 to 4, 5 revive after a wreck, 6 revive when the time is up.
  int RewardType = 0;
  /// 1: a gift of 500 coins.
  int RewardType_Gift = 0;
  /// Upgrade code 1 speed, 2 acceleration, 3 handling, 4 nitro; slot NN written while vehicle
  /// NN-1 is on show.
  int RewardTypeVehicle_01 = 0, RewardTypeVehicle_02 = 0, RewardTypeVehicle_03 = 0,
      RewardTypeVehicle_04 = 0, RewardTypeVehicle_05 = 0, RewardTypeVehicle_06 = 0,
      RewardTypeVehicle_07 = 0, RewardTypeVehicle_08 = 0, RewardTypeVehicle_09 = 0,
      RewardTypeVehicle_10 = 0;
  /// Vehicle and gift gates: 1 open, 2 closed.
  int abRewardTypeVehicle = 1;
  int abRewardTypeGiftCoins = 1;
  /// Arm flags of the free-cash offers: 1 = this offer asked for the advertisement.
  int is3000 = 0, is5000 = 0, is10000 = 0, is20000 = 0;

  void OnDestroy() override;

  void ManageAllRewards();
  /// Every completed rewarded view, from any network, pays what the live manager holds.
  void OnRewardedAdCompleted() override;
  void ManageFreeCoinsReward();
  void ManageVehicle01();
  void ManageVehicle02();
  void ManageVehicle03();
  void ManageVehicle04();
  void ManageVehicle05();
  void ManageVehicle06();
  void ManageVehicle07();
  void ManageVehicle08();
  void ManageVehicle09();
  void ManageVehicle10();
  void ManageGiftCoins();

  void ResetABFreeCash1();
  void ResetABFreeCash2();
  void ResetABFreeCash3();
  void ResetABFreeCash4();
  void ResetIS2000();
  void ResetIS5000();
  void ResetIS15000();
  void ResetIS50000();
  void ResetABFreeTime();
  void ResetRewardTypeVehicle();
  void ResetRewardTypeGiftCoins();

  /// The ten vehicle slots in slot order.
  std::array<int*, 10> VehicleSlots();
  int abFreeCash1() const { return abFreeCash1_; }
  int abFreeTime() const { return abFreeTime_; }

 private:
  // The registered manager is the one told of completed rewarded views.
  void OnAdopted() override;
  void ManageVehicle(int& slot);
  int abFreeCash1_ = 0, abFreeCash2_ = 0, abFreeCash3_ = 0, abFreeCash4_ = 0;
  int abFreeTime_ = 0;
};
