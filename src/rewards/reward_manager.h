#pragma once
// Turns a rewarded advertisement watched to its end into the reward a screen asked for. A
// screen writes its request (a code in a request field) and then asks for an ad sequence; the
// ad layer takes the waiting requests for the video it shows and tells how that video ended:
// completed, the requests it took pay behind short re-entry gates; anything else, they are
// withdrawn. A request pays once, and only through the video it asked for.
//
// The request fields and what each code pays are two tables in the source (kChannels,
// kRewardCodes) that every handler walks.

#include <array>
#include <cstddef>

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

  // What the ad layer tells (see RewardedAdListener).
  bool HasRewardRequest() override;
  int TakeRewardRequests() override;
  void OnRewardedAdCompleted(int view) override;
  void OnRewardedAdWithdrawn(int view, RewardedOutcome why) override;

  /// Pays what every request field holds now, in the fixed order: the general channel, the
  /// vehicle slots 01 to 10, the gift.
  void ManageAllRewards();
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
  // The registered manager is the one told of rewarded views.
  void OnAdopted() override;
  enum class ChannelKind { General, Vehicle, Gift };
  struct Channel;
  struct RewardCode;
  static constexpr size_t kChannelCount = 12;
  static const Channel kChannels[kChannelCount];
  static const RewardCode kRewardCodes[];

  static const RewardCode* CodeOf(ChannelKind kind, int code);
  /// The row a channel's request pays through, when it holds a code that is armed.
  const RewardCode* ArmedCode(const Channel& channel) const;
  /// The channel handler: pays the request it holds through its code's row.
  void Manage(const Channel& channel);
  /// Drops the requests still held for `view`.
  void Withdraw(int view, RewardedOutcome why);

  // What the codes pay; false when the reward had nowhere to go (the gate reopens).
  bool CountFreeCashView(int code);
  bool Revive(int code);
  bool UpgradeVehicle(int code);
  bool GiveGiftCoins(int code);

  int abFreeCash1_ = 0, abFreeCash2_ = 0, abFreeCash3_ = 0, abFreeCash4_ = 0;
  int abFreeTime_ = 0;
  /// Per channel, the video its request went with (0: waiting for one, or none).
  std::array<int, kChannelCount> takenBy_{};
  int lastView_ = 0;
};
