#include "rewards/reward_manager.h"

#include "platform/clock.h"
#include "platform/log.h"
#include "progress/data_centre.h"
#include "rewards/revive_panel_link.h"

RewardManager::RewardManager() {
  Expose("ManageAllRewards", &RewardManager::ManageAllRewards);
  Expose("ResetABFreeCash1", &RewardManager::ResetABFreeCash1);
  Expose("ResetABFreeCash2", &RewardManager::ResetABFreeCash2);
  Expose("ResetABFreeCash3", &RewardManager::ResetABFreeCash3);
  Expose("ResetABFreeCash4", &RewardManager::ResetABFreeCash4);
  Expose("ResetIS2000", &RewardManager::ResetIS2000);
  Expose("ResetIS5000", &RewardManager::ResetIS5000);
  Expose("ResetIS15000", &RewardManager::ResetIS15000);
  Expose("ResetIS50000", &RewardManager::ResetIS50000);
  Expose("ResetABFreeTime", &RewardManager::ResetABFreeTime);
  Expose("ResetRewardTypeVehicle", &RewardManager::ResetRewardTypeVehicle);
  Expose("ResetRewardTypeGiftCoins", &RewardManager::ResetRewardTypeGiftCoins);
}

RewardManager::~RewardManager() = default;

void RewardManager::OnAdopted() { RewardedAdListener::Register(this); }

void RewardManager::OnDestroy() {}

std::array<int*, 10> RewardManager::VehicleSlots() {
  return {&RewardTypeVehicle_01, &RewardTypeVehicle_02, &RewardTypeVehicle_03,
          &RewardTypeVehicle_04, &RewardTypeVehicle_05, &RewardTypeVehicle_06,
          &RewardTypeVehicle_07, &RewardTypeVehicle_08, &RewardTypeVehicle_09,
          &RewardTypeVehicle_10};
}

void RewardManager::OnRewardedAdCompleted() {
  if (RewardManager* live = Instance()) live->ManageAllRewards();
}

void RewardManager::ManageAllRewards() {
  ManageFreeCoinsReward();
  ManageVehicle01();
  ManageVehicle02();
  ManageVehicle03();
  ManageVehicle04();
  ManageVehicle05();
  ManageVehicle06();
  ManageVehicle07();
  ManageVehicle08();
  ManageVehicle09();
  ManageVehicle10();
  ManageGiftCoins();
}

// Each paid request is cleared: a later completion that another screen asked for must not
// pay it again.
void RewardManager::ManageFreeCoinsReward() {
  struct Offer {
    int RewardManager::*gate;
    int RewardManager::*armed;
    int* counter;
    const char* resetGate;
    const char* resetArm;
  };
  const Offer offers[] = {
      {&RewardManager::abFreeCash1_, &RewardManager::is3000, &DataCentre::AdsIncrement2000,
       "ResetABFreeCash1", "ResetIS2000"},
      {&RewardManager::abFreeCash2_, &RewardManager::is5000, &DataCentre::AdsIncrement5000,
       "ResetABFreeCash2", "ResetIS5000"},
      {&RewardManager::abFreeCash3_, &RewardManager::is10000, &DataCentre::AdsIncrement15000,
       "ResetABFreeCash3", "ResetIS15000"},
      {&RewardManager::abFreeCash4_, &RewardManager::is20000, &DataCentre::AdsIncrement50000,
       "ResetABFreeCash4", "ResetIS50000"},
  };
  if (RewardType >= 1 && RewardType <= 4) {
    const Offer& o = offers[RewardType - 1];
    if (this->*o.gate != 0 || this->*o.armed != 1) return;
    this->*o.gate = 1;
    ++*o.counter;
    RewardType = 0;
    DataCentre::Save();
    Invoke(o.resetGate, 1.0f);
    Invoke(o.resetArm, 1.0f);
    return;
  }
  if (RewardType != 5 && RewardType != 6) return;
  if (abFreeTime_ != 0) return;
  // The panel belongs to a level scene: with the level gone, the request goes with it.
  IMenuController* panel = RevivePanelLink::instance.Get();
  RevivePanelLink* link = RevivePanelLink::Live();
  int code = RewardType;
  RewardType = 0;
  if (!panel || !link) {
    engine::Log::Info("revive reward dropped: no revive panel of a running level");
    return;
  }
  abFreeTime_ = 1;
  engine::Time::timeScale = 1.0f;
  if (code == 5) {
    link->AfterReward();
    engine::Time::timeScale = 1.0f;
  } else {
    link->AfterReward_Timeup();
  }
  Invoke("ResetABFreeTime", 1.0f);
}

void RewardManager::ManageVehicle(int& slot) {
  if (slot < 1 || slot > 4) return;
  if (abRewardTypeVehicle != 1) return;
  abRewardTypeVehicle = 2;
  int code = slot;
  slot = 0;
  int v = DataCentre::CurrentVehicleinSelection;
  if (v >= 0 && v < static_cast<int>(DataCentre::kVehicles)) {
    struct Stat {
      DataCentre::VehicleFloats* value;
      DataCentre::VehicleFloats* step;
      DataCentre::VehicleInts* level;
    };
    const Stat stats[] = {
        {&DataCentre::Car_SPEED, &DataCentre::SPEED_IMPOV_DECIMAL, &DataCentre::Car_SPEED_LEVEL},
        {&DataCentre::Car_ACCEL, &DataCentre::ACCEL_IMPOV_DECIMAL, &DataCentre::Car_ACCEL_LEVEL},
        {&DataCentre::Car_HAND, &DataCentre::HAND_IMPOV_DECIMAL, &DataCentre::Car_HAND_LEVEL},
        {&DataCentre::Car_NITRO, &DataCentre::NITRO_IMPOV_DECIMAL, &DataCentre::Car_NITRO_LEVEL},
    };
    const Stat& s = stats[code - 1];
    size_t i = static_cast<size_t>(v);
    if ((*s.level)[i] <= 3) {
      (*s.value)[i] += (*s.step)[i];
      (*s.level)[i] += 1;
      // Saved at once: the garage reloads the record when it is shown again.
      DataCentre::Save();
    }
  } else {
    engine::Log::Warning("vehicle upgrade for vehicle index ", v,
                         ", which does not exist: dropped");
  }
  Invoke("ResetRewardTypeVehicle", code == 1 ? 0.1f : 0.2f);
}

void RewardManager::ManageVehicle01() { ManageVehicle(RewardTypeVehicle_01); }
void RewardManager::ManageVehicle02() { ManageVehicle(RewardTypeVehicle_02); }
void RewardManager::ManageVehicle03() { ManageVehicle(RewardTypeVehicle_03); }
void RewardManager::ManageVehicle04() { ManageVehicle(RewardTypeVehicle_04); }
void RewardManager::ManageVehicle05() { ManageVehicle(RewardTypeVehicle_05); }
void RewardManager::ManageVehicle06() { ManageVehicle(RewardTypeVehicle_06); }
void RewardManager::ManageVehicle07() { ManageVehicle(RewardTypeVehicle_07); }
void RewardManager::ManageVehicle08() { ManageVehicle(RewardTypeVehicle_08); }
void RewardManager::ManageVehicle09() { ManageVehicle(RewardTypeVehicle_09); }
void RewardManager::ManageVehicle10() { ManageVehicle(RewardTypeVehicle_10); }

void RewardManager::ManageGiftCoins() {
  if (RewardType_Gift != 1 || abRewardTypeGiftCoins != 1) return;
  abRewardTypeGiftCoins = 2;
  RewardType_Gift = 0;
  DataCentre::Coins += 500;
  // Saved at once: the main menu and the garage reload the record when shown.
  DataCentre::Save();
  Invoke("ResetRewardTypeGiftCoins", 0.1f);
}

void RewardManager::ResetABFreeCash1() { abFreeCash1_ = 0; }
void RewardManager::ResetABFreeCash2() { abFreeCash2_ = 0; }
void RewardManager::ResetABFreeCash3() { abFreeCash3_ = 0; }
void RewardManager::ResetABFreeCash4() { abFreeCash4_ = 0; }
void RewardManager::ResetIS2000() { is3000 = 0; }
void RewardManager::ResetIS5000() { is5000 = 0; }
void RewardManager::ResetIS15000() { is10000 = 0; }
void RewardManager::ResetIS50000() { is20000 = 0; }
void RewardManager::ResetABFreeTime() { abFreeTime_ = 0; }
void RewardManager::ResetRewardTypeVehicle() { abRewardTypeVehicle = 1; }
void RewardManager::ResetRewardTypeGiftCoins() { abRewardTypeGiftCoins = 1; }
