/*
 * Links the game's global record and live objects to the replay data. CaptureHeader reads level,
 * vehicle and upgrades out of DataCentre and ApplyHeader writes them back, both through the same
 * table of upgrade arrays. RunStateHash folds the live run into one number, which can only be
 * compared with another one taken at the same point of a step.
 */
#include "driving/replay_run.h"

#include <array>

#include "driving/booster.h"
#include "driving/drivable_vehicle.h"
#include "driving/game_master.h"
#include "platform/physics.h"
#include "platform/vehicle_physics.h"
#include "progress/data_centre.h"

namespace replay {

bool IsLevelScene(std::string_view scene) { return scene == "GamePlay01" || scene == "GamePlay02"; }

std::string LevelScene(int mode) {
  if (mode == 1) return "GamePlay01";
  if (mode == 2) return "GamePlay02";
  return {};
}

namespace {

// The vehicle's upgrade arrays in the header's order.
struct Upgrade {
  DataCentre::VehicleInts* level;
  DataCentre::VehicleInts* value;
};
// The row number is the index into the header's upgradeLevels and upgradeValues: row 0 is speed,
// row 2 is brakes. Reordering the rows would put the upgrades of runs already recorded on the
// wrong parts.
std::array<Upgrade, 5> Upgrades() {
  return {{{&DataCentre::Car_SPEED_LEVEL, &DataCentre::Car_SPEED_ORIGNAL},
           {&DataCentre::Car_NITRO_LEVEL, &DataCentre::Car_NITRO_ORIGNAL},
           {&DataCentre::Car_BRAKES_LEVEL, &DataCentre::Car_BRAKES_ORIGNAL},
           {&DataCentre::Car_ACCEL_LEVEL, &DataCentre::Car_ACCEL_ORIGNAL},
           {&DataCentre::Car_HAND_LEVEL, &DataCentre::Car_HAND_ORIGNAL}}};
}

// Guards the per-vehicle arrays, which are indexed with a number taken from the record or from a
// recorded header.
bool VehicleIndexOk(int v) { return v >= 0 && v < static_cast<int>(DataCentre::kVehicles); }

}  // namespace

Header CaptureHeader(std::string_view scene, std::string gameVersion, std::uint64_t seed) {
  Header h;
  h.gameVersion = std::move(gameVersion);
  // Any scene but that of mode 2 counts as mode 1, so the recorder checks IsLevelScene before it
  // starts a run.
  h.mode = scene == LevelScene(2) ? 2 : 1;
  h.envId = DataCentre::EnvID;
  h.level = DataCentre::CurrentLevel;
  h.vehicle = drivable_vehicle::Choose();
  h.tutorialState = DataCentre::TutorialState;
  h.seed = seed;
  // With a vehicle out of range the upgrade entries keep the header's initial values.
  if (VehicleIndexOk(h.vehicle)) {
    auto upgrades = Upgrades();
    for (size_t i = 0; i < upgrades.size(); ++i) {
      h.upgradeLevels[i] = (*upgrades[i].level)[size_t(h.vehicle)];
      h.upgradeValues[i] = (*upgrades[i].value)[size_t(h.vehicle)];
    }
  }
  return h;
}

void ApplyHeader(const Header& h) {
  DataCentre::EnvID = h.envId;
  DataCentre::CurrentLevel = h.level;
  DataCentre::TutorialState = h.tutorialState;
  // Level and tutorial state are set by now; a vehicle out of range leaves the record's selection
  // and upgrades as they were.
  if (!VehicleIndexOk(h.vehicle)) return;
  auto v = static_cast<size_t>(h.vehicle);
  DataCentre::CurrentVehicleinSelection = h.vehicle;
  DataCentre::SelectedVehicle = h.vehicle;
  // The run may use a vehicle that this record still has locked.
  DataCentre::VehicleUnlocked[v] = true;
  auto upgrades = Upgrades();
  for (size_t i = 0; i < upgrades.size(); ++i) {
    (*upgrades[i].level)[v] = h.upgradeLevels[i];
    (*upgrades[i].value)[v] = h.upgradeValues[i];
  }
}

engine::VehiclePhysics* PlayerVehicle() {
  engine::VehiclePhysics* v = engine::VehiclePhysics::current();
  // The current vehicle counts only when it is tagged as the player's; any other one gives null.
  return v && v->gameObject().CompareTag("Player") ? v : nullptr;
}

bool RunFinished() {
  const GameMaster* run = GameMaster::instance.Get();
  return run && run->isLevelComplete;
}

std::uint64_t RunStateHash() {
  // The order of the additions is part of the result: adding, dropping or moving a value changes
  // the hash, and runs recorded earlier would no longer match. An object that is absent adds
  // nothing. Floats go in without any tolerance, so the smallest drift in position or speed shows
  // as a difference.
  StateHash h;
  auto add = [&h](engine::Vector3 v) {
    h.AddFloat(v.x);
    h.AddFloat(v.y);
    h.AddFloat(v.z);
  };
  if (engine::VehiclePhysics* v = PlayerVehicle()) {
    engine::Transform& t = v->transform();
    add(t.position());
    engine::Quaternion q = t.rotation();
    h.AddFloat(q.x);
    h.AddFloat(q.y);
    h.AddFloat(q.z);
    h.AddFloat(q.w);
    if (auto* body = v->gameObject().GetComponent<engine::Rigidbody>()) {
      add(body->velocity());
      add(body->angularVelocity());
    }
    h.AddFloat(v->speed());
    h.AddInt(v->gear());
    h.AddFloat(v->engineTorque());
    h.AddFloat(v->topSpeed());
    for (float x : v->DriveState()) h.AddFloat(x);
  }
  if (const GameMaster* run = GameMaster::instance.Get()) {
    h.AddInt(run->timer.ticks());
    h.AddInt(run->isLevelComplete);
    h.AddInt(run->isFail);
    h.AddInt(run->reviveOffered);
  }
  if (const Booster* nitro = Booster::instance.Get(); nitro && nitro->fillNos)
    h.AddFloat(nitro->fillNos->fillAmount);
  return h.value();
}

}  // namespace replay
