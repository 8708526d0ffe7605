#include "rewards/reward_manager.h"

#include "platform/clock.h"
#include "platform/log.h"
#include "progress/data_centre.h"
#include "rewards/revive_panel_link.h"

using RM = RewardManager;

// A request field and the handler that reads it, in the order ManageAllRewards runs them.
struct RewardManager::Channel {
  const char* handler;
  void (RewardManager::*manage)();
  const char* request;
  int RewardManager::*field;
  ChannelKind kind;
};

// One row of the reward codes: what a code in a channel of that kind pays once its video is
// watched, behind which gate, and when the gate (and the offer's arm flag) reopen.
struct RewardManager::RewardCode {
  ChannelKind kind;
  int code;
  int RewardManager::*gate;
  int open, closed;
  int RewardManager::*arm;  // the free-cash offer's arm flag; null where there is none
  bool (RewardManager::*pay)(int code);
  float resetAfter;  // seconds of game time
  const char* resetGate;
  const char* resetArm;
};

const RM::Channel RM::kChannels[kChannelCount] = {
    {"ManageFreeCoinsReward", &RM::ManageFreeCoinsReward, "RewardType", &RM::RewardType,
     ChannelKind::General},
    {"ManageVehicle01", &RM::ManageVehicle01, "RewardTypeVehicle_01", &RM::RewardTypeVehicle_01,
     ChannelKind::Vehicle},
    {"ManageVehicle02", &RM::ManageVehicle02, "RewardTypeVehicle_02", &RM::RewardTypeVehicle_02,
     ChannelKind::Vehicle},
    {"ManageVehicle03", &RM::ManageVehicle03, "RewardTypeVehicle_03", &RM::RewardTypeVehicle_03,
     ChannelKind::Vehicle},
    {"ManageVehicle04", &RM::ManageVehicle04, "RewardTypeVehicle_04", &RM::RewardTypeVehicle_04,
     ChannelKind::Vehicle},
    {"ManageVehicle05", &RM::ManageVehicle05, "RewardTypeVehicle_05", &RM::RewardTypeVehicle_05,
     ChannelKind::Vehicle},
    {"ManageVehicle06", &RM::ManageVehicle06, "RewardTypeVehicle_06", &RM::RewardTypeVehicle_06,
     ChannelKind::Vehicle},
    {"ManageVehicle07", &RM::ManageVehicle07, "RewardTypeVehicle_07", &RM::RewardTypeVehicle_07,
     ChannelKind::Vehicle},
    {"ManageVehicle08", &RM::ManageVehicle08, "RewardTypeVehicle_08", &RM::RewardTypeVehicle_08,
     ChannelKind::Vehicle},
    {"ManageVehicle09", &RM::ManageVehicle09, "RewardTypeVehicle_09", &RM::RewardTypeVehicle_09,
     ChannelKind::Vehicle},
    {"ManageVehicle10", &RM::ManageVehicle10, "RewardTypeVehicle_10", &RM::RewardTypeVehicle_10,
     ChannelKind::Vehicle},
    {"ManageGiftCoins", &RM::ManageGiftCoins, "RewardType_Gift", &RM::RewardType_Gift,
     ChannelKind::Gift},
};

// The free-cash gates and the revive gate are 0 open, 1 closed; the vehicle and gift gates
// 1 open, 2 closed. The arm flags' numbers are not the offers' sums.
const RM::RewardCode RM::kRewardCodes[] = {
    {ChannelKind::General, 1, &RM::abFreeCash1_, 0, 1, &RM::is3000, &RM::CountFreeCashView, 1.0f,
     "ResetABFreeCash1", "ResetIS2000"},
    {ChannelKind::General, 2, &RM::abFreeCash2_, 0, 1, &RM::is5000, &RM::CountFreeCashView, 1.0f,
     "ResetABFreeCash2", "ResetIS5000"},
    {ChannelKind::General, 3, &RM::abFreeCash3_, 0, 1, &RM::is10000, &RM::CountFreeCashView, 1.0f,
     "ResetABFreeCash3", "ResetIS15000"},
    {ChannelKind::General, 4, &RM::abFreeCash4_, 0, 1, &RM::is20000, &RM::CountFreeCashView, 1.0f,
     "ResetABFreeCash4", "ResetIS50000"},
    {ChannelKind::General, 5, &RM::abFreeTime_, 0, 1, nullptr, &RM::Revive, 1.0f, "ResetABFreeTime",
     nullptr},
    {ChannelKind::General, 6, &RM::abFreeTime_, 0, 1, nullptr, &RM::Revive, 1.0f, "ResetABFreeTime",
     nullptr},
    {ChannelKind::Vehicle, 1, &RM::abRewardTypeVehicle, 1, 2, nullptr, &RM::UpgradeVehicle, 0.1f,
     "ResetRewardTypeVehicle", nullptr},
    {ChannelKind::Vehicle, 2, &RM::abRewardTypeVehicle, 1, 2, nullptr, &RM::UpgradeVehicle, 0.2f,
     "ResetRewardTypeVehicle", nullptr},
    {ChannelKind::Vehicle, 3, &RM::abRewardTypeVehicle, 1, 2, nullptr, &RM::UpgradeVehicle, 0.2f,
     "ResetRewardTypeVehicle", nullptr},
    {ChannelKind::Vehicle, 4, &RM::abRewardTypeVehicle, 1, 2, nullptr, &RM::UpgradeVehicle, 0.2f,
     "ResetRewardTypeVehicle", nullptr},
    {ChannelKind::Gift, 1, &RM::abRewardTypeGiftCoins, 1, 2, nullptr, &RM::GiveGiftCoins, 0.1f,
     "ResetRewardTypeGiftCoins", nullptr},
};

RewardManager::RewardManager() {
  Expose("ManageAllRewards", &RM::ManageAllRewards);
  for (const Channel& channel : kChannels) Expose(channel.handler, channel.manage);
  Expose("ResetABFreeCash1", &RM::ResetABFreeCash1);
  Expose("ResetABFreeCash2", &RM::ResetABFreeCash2);
  Expose("ResetABFreeCash3", &RM::ResetABFreeCash3);
  Expose("ResetABFreeCash4", &RM::ResetABFreeCash4);
  Expose("ResetIS2000", &RM::ResetIS2000);
  Expose("ResetIS5000", &RM::ResetIS5000);
  Expose("ResetIS15000", &RM::ResetIS15000);
  Expose("ResetIS50000", &RM::ResetIS50000);
  Expose("ResetABFreeTime", &RM::ResetABFreeTime);
  Expose("ResetRewardTypeVehicle", &RM::ResetRewardTypeVehicle);
  Expose("ResetRewardTypeGiftCoins", &RM::ResetRewardTypeGiftCoins);
}

RewardManager::~RewardManager() = default;

void RewardManager::OnAdopted() { RewardedAdListener::Register(this); }

std::array<int*, 10> RewardManager::VehicleSlots() {
  std::array<int*, 10> slots{};
  for (size_t i = 0; i < slots.size(); ++i) slots[i] = &(this->*kChannels[i + 1].field);
  return slots;
}

// ---- the tables walked

const RM::RewardCode* RewardManager::CodeOf(ChannelKind kind, int code) {
  for (const RewardCode& row : kRewardCodes)
    if (row.kind == kind && row.code == code) return &row;
  return nullptr;
}

const RM::RewardCode* RewardManager::ArmedCode(const Channel& channel) const {
  const RewardCode* row = CodeOf(channel.kind, this->*channel.field);
  if (!row || (row->arm && this->*row->arm != 1)) return nullptr;
  return row;
}

void RewardManager::Manage(const Channel& channel) {
  const RewardCode* row = ArmedCode(channel);
  if (!row || this->*row->gate != row->open) return;
  this->*row->gate = row->closed;
  int& request = this->*channel.field;
  int code = request;
  request = 0;  // paid once: a later video that another screen asked for must not pay it
  if (!(this->*row->pay)(code)) {
    this->*row->gate = row->open;
    return;
  }
  Invoke(row->resetGate, row->resetAfter);
  if (row->resetArm) Invoke(row->resetArm, row->resetAfter);
}

void RewardManager::ManageAllRewards() {
  for (const Channel& channel : kChannels) Manage(channel);
}

void RewardManager::ManageFreeCoinsReward() { Manage(kChannels[0]); }
void RewardManager::ManageVehicle01() { Manage(kChannels[1]); }
void RewardManager::ManageVehicle02() { Manage(kChannels[2]); }
void RewardManager::ManageVehicle03() { Manage(kChannels[3]); }
void RewardManager::ManageVehicle04() { Manage(kChannels[4]); }
void RewardManager::ManageVehicle05() { Manage(kChannels[5]); }
void RewardManager::ManageVehicle06() { Manage(kChannels[6]); }
void RewardManager::ManageVehicle07() { Manage(kChannels[7]); }
void RewardManager::ManageVehicle08() { Manage(kChannels[8]); }
void RewardManager::ManageVehicle09() { Manage(kChannels[9]); }
void RewardManager::ManageVehicle10() { Manage(kChannels[10]); }
void RewardManager::ManageGiftCoins() { Manage(kChannels[11]); }

// ---- the ad layer's side

bool RewardManager::HasRewardRequest() {
  for (size_t i = 0; i < kChannelCount; ++i)
    if (!takenBy_[i] && ArmedCode(kChannels[i])) return true;
  return false;
}

int RewardManager::TakeRewardRequests() {
  int view = 0;
  for (size_t i = 0; i < kChannelCount; ++i) {
    if (takenBy_[i] || !ArmedCode(kChannels[i])) continue;
    if (!view) view = ++lastView_;
    takenBy_[i] = view;
  }
  return view;
}

void RewardManager::OnRewardedAdCompleted(int view) {
  if (!view) return;
  // The same order and gates as ManageAllRewards, over the requests of this video only.
  for (size_t i = 0; i < kChannelCount; ++i)
    if (takenBy_[i] == view) Manage(kChannels[i]);
  // What this video did not pay (a closed gate, the one upgrade per video taken by a lower
  // slot) is not left for another video.
  Withdraw(view, RewardedOutcome::Completed);
}

void RewardManager::OnRewardedAdWithdrawn(int view, RewardedOutcome why) {
  if (view) Withdraw(view, why);
}

void RewardManager::Withdraw(int view, RewardedOutcome why) {
  for (size_t i = 0; i < kChannelCount; ++i) {
    if (takenBy_[i] != view) continue;
    takenBy_[i] = 0;
    const Channel& channel = kChannels[i];
    int& request = this->*channel.field;
    if (!request) continue;
    if (const RewardCode* row = CodeOf(channel.kind, request); row && row->arm) this->*row->arm = 0;
    engine::Log::Info("reward request ", channel.request, " ", request,
                      " withdrawn: its video was ", RewardedOutcomeWord(why),
                      why == RewardedOutcome::Completed ? " and did not pay it" : "");
    request = 0;
  }
}

// ---- what the codes pay

bool RewardManager::CountFreeCashView(int code) {
  int* counters[] = {&DataCentre::AdsIncrement2000, &DataCentre::AdsIncrement5000,
                     &DataCentre::AdsIncrement15000, &DataCentre::AdsIncrement50000};
  ++*counters[code - 1];
  DataCentre::Save();
  return true;
}

bool RewardManager::Revive(int code) {
  // The panel belongs to a level scene: with the level gone, or the panel closed, the
  // reward has nothing to act on.
  IMenuController* panel = RevivePanelLink::instance.Get();
  RevivePanelLink* link = RevivePanelLink::Live();
  if (!panel || !link || !panel->gameObject().activeInHierarchy()) {
    engine::Log::Info("revive reward dropped: no revive panel of a running level");
    return false;
  }
  engine::Time::timeScale = 1.0f;
  if (code == 5) {
    link->AfterReward();
    engine::Time::timeScale = 1.0f;
  } else {
    link->AfterReward_Timeup();
  }
  return true;
}

// Raises the vehicle on show at this moment, not the slot's vehicle. A stat at its top level
// is not raised, and the request counts as paid all the same.
bool RewardManager::UpgradeVehicle(int code) {
  int v = DataCentre::CurrentVehicleinSelection;
  if (v < 0 || v >= static_cast<int>(DataCentre::kVehicles)) {
    engine::Log::Warning("vehicle upgrade for vehicle index ", v,
                         ", which does not exist: dropped");
    return true;
  }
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
  return true;
}

bool RewardManager::GiveGiftCoins(int) {
  DataCentre::AddTo(DataCentre::Coins, 500);
  // Saved at once: the main menu and the garage reload the record when shown.
  DataCentre::Save();
  return true;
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
