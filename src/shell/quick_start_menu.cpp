/*
 * Lets the player step through play mode, level and vehicle, with the choice held in the static
 * fields of DataCentre and not in the menu. Start brings those fields into range, the step
 * handlers wrap within the count that applies, and Refresh then rewrites whichever labels are
 * wired and calls ShowVehicle. Stepping changes only the values in memory; Play is the handler
 * that saves the record.
 */
#include "shell/quick_start_menu.h"

#include <algorithm>

#include "platform/device.h"
#include "progress/data_centre.h"

namespace {

const char* ModeName(int envId) {
  switch (envId) {
    case 2: return "MODE 2";
    case 3: return "FREE ROAM";
    default: return "MODE 1";
  }
}

// The count is added because a C++ remainder keeps the sign of the dividend: for -1 and a count of
// 30 the steps give -1, then 29, then 29. A count of zero or less gives 0 and avoids a division by
// zero.
int Wrap(int value, int count) { return count <= 0 ? 0 : ((value % count) + count) % count; }

constexpr int kVehicleCount = static_cast<int>(DataCentre::kVehicles);

// One step from a choice that may be out of range (a script or a damaged file): into range
// first, so the step itself cannot overflow.
int Step(int value, int delta, int count) {
  if (count <= 0) return 0;
  // With 30 levels, a step up from 29 gives 30 and wraps to 0. A stored 500 is clamped to 29
  // first, so it lands on 0 as well.
  return Wrap(std::clamp(value, 0, count - 1) + delta, count);
}

}  // namespace

QuickStartMenu::QuickStartMenu() {
  Expose("NextMode", &QuickStartMenu::NextMode);
  Expose("NextLevel", &QuickStartMenu::NextLevel);
  Expose("PreviousLevel", &QuickStartMenu::PreviousLevel);
  Expose("NextVehicle", &QuickStartMenu::NextVehicle);
  Expose("PreviousVehicle", &QuickStartMenu::PreviousVehicle);
  Expose("Play", &QuickStartMenu::Play);
  Expose("Garage_btnClik", &QuickStartMenu::Garage_btnClik);
  Expose("Quit", &QuickStartMenu::Quit);
}

int QuickStartMenu::LevelCount(int envId) {
  switch (envId) {
    case 2: return static_cast<int>(DataCentre::kLevelsMode02);
    case 3: return 1;
    default: return static_cast<int>(DataCentre::kLevelsMode01);
  }
}

void QuickStartMenu::Start() {
  // Saved values may come from an older or damaged file: bring them into range first.
  if (DataCentre::EnvID < 1 || DataCentre::EnvID > 3) DataCentre::EnvID = 1;
  // Mode 3 is left out because its count of 1 would clamp any saved level to 0 and lose the
  // choice.
  if (DataCentre::EnvID != 3) {
    DataCentre::CurrentLevel =
        std::clamp(DataCentre::CurrentLevel, 0, LevelCount(DataCentre::EnvID) - 1);
  }
  DataCentre::CurrentVehicleinSelection =
      std::clamp(DataCentre::CurrentVehicleinSelection, 0, kVehicleCount - 1);
  Refresh();
}

void QuickStartMenu::NextMode() {
  Click("Click");
  // Runs 1, 2, 3 and back to 1, since 3 % 3 + 1 is 1.
  DataCentre::EnvID = DataCentre::EnvID % 3 + 1;
  // Free roam has no levels: the level choice waits for the next level mode.
  if (DataCentre::EnvID != 3) {
    // Index 80 of mode 1 becomes 29 on entering mode 2, and returning to mode 1 does not bring 80
    // back.
    DataCentre::CurrentLevel =
        std::clamp(DataCentre::CurrentLevel, 0, LevelCount(DataCentre::EnvID) - 1);
  }
  Refresh();
}

void QuickStartMenu::NextLevel() {
  Click("Click");
  // The click has already sounded, but free roam keeps the stored level untouched.
  if (DataCentre::EnvID == 3) return;
  DataCentre::CurrentLevel = Step(DataCentre::CurrentLevel, 1, LevelCount(DataCentre::EnvID));
  Refresh();
}

void QuickStartMenu::PreviousLevel() {
  Click("Click");
  if (DataCentre::EnvID == 3) return;
  DataCentre::CurrentLevel = Step(DataCentre::CurrentLevel, -1, LevelCount(DataCentre::EnvID));
  Refresh();
}

void QuickStartMenu::NextVehicle() {
  Click("Click2");
  DataCentre::CurrentVehicleinSelection =
      Step(DataCentre::CurrentVehicleinSelection, 1, kVehicleCount);
  Refresh();
}

void QuickStartMenu::PreviousVehicle() {
  Click("Click2");
  DataCentre::CurrentVehicleinSelection =
      Step(DataCentre::CurrentVehicleinSelection, -1, kVehicleCount);
  Refresh();
}

void QuickStartMenu::OnEnable() { Refresh(); }

void QuickStartMenu::Play() {
  Click("Click");
  DataCentre::garage_btn = false;
  // The garage reloads the record when it is shown: the mode and level choice must be in it.
  DataCentre::Save();
}

void QuickStartMenu::Garage_btnClik() {
  DataCentre::garage_btn = true;
  Click("Click");
}

void QuickStartMenu::Quit() { engine::Device::Quit(); }

void QuickStartMenu::Refresh() {
  if (ModeLabel) ModeLabel->text = ModeName(DataCentre::EnvID);
  if (LevelLabel) {
    // Levels are stored from 0 and shown from 1. The sum is done in long long so that adding 1
    // cannot overflow an int.
    LevelLabel->text =
        DataCentre::EnvID == 3
            ? std::string("OPEN MAP")
            : "LEVEL " + std::to_string(static_cast<long long>(DataCentre::CurrentLevel) + 1);
  }
  if (VehicleLabel) {
    int vehicle = DataCentre::CurrentVehicleinSelection;
    // Checked against the list itself and not kVehicleCount, because the scene may hand in fewer
    // names than there are vehicles.
    VehicleLabel->text = vehicle >= 0 && vehicle < static_cast<int>(VehicleNames.size())
                             ? VehicleNames[static_cast<size_t>(vehicle)]
                             : "VEHICLE " + std::to_string(vehicle + 1);
  }
  if (CoinsLabel) {
    CoinsLabel->text = "COINS " + std::to_string(DataCentre::Coins) + "    STARS " +
                       std::to_string(DataCentre::TotalStars);
  }
  ShowVehicle();
}

void QuickStartMenu::ShowVehicle() {
  // Refresh also runs for mode and level changes, so an unchanged vehicle returns here and its
  // model is not rebuilt. The initial -1 makes the first valid choice count as a change.
  if (!Turntable || shownVehicle_ == DataCentre::CurrentVehicleinSelection) return;
  // Going from the last child down keeps the remaining indices valid even if a child leaves the
  // list as it is destroyed.
  for (int i = Turntable->childCount() - 1; i >= 0; --i)
    if (engine::Transform* child = Turntable->GetChild(i)) engine::Destroy(&child->gameObject());
  // Recorded before the model checks, so a vehicle without a model clears the turntable once and
  // is not tried again on each Refresh.
  shownVehicle_ = DataCentre::CurrentVehicleinSelection;
  if (shownVehicle_ < 0 || shownVehicle_ >= static_cast<int>(VehicleModels.size())) return;
  const engine::Prefab& model = VehicleModels[static_cast<size_t>(shownVehicle_)];
  if (model) engine::Instantiate(model, Turntable.Get());
}

void QuickStartMenu::Click(const char* sound) {
  if (engine::GameObject* audio = engine::GameObject::Find("AudioManager"))
    audio->SendMessage("play", std::string(sound));
}
