#pragma once
// The main menu's quick start: until the mode, level and garage screens are built, the main
// menu picks a play mode, a level and a vehicle here and starts the run through the menu
// stack, as the garage's play button will. The vehicles' names and models are scene content:
// the scene builder hands them in; the number of vehicles is the progress record's.

#include <string>
#include <vector>

#include "platform/scene.h"
#include "platform/ui.h"

class QuickStartMenu : public engine::Component {
 public:
  QuickStartMenu();

  engine::Ref<engine::Text> ModeLabel;
  engine::Ref<engine::Text> LevelLabel;
  engine::Ref<engine::Text> VehicleLabel;
  engine::Ref<engine::Text> CoinsLabel;
  /// Where the chosen vehicle is shown; its model is rebuilt when the choice changes.
  engine::Ref<engine::Transform> Turntable;
  /// Display names by vehicle index; a vehicle without one is shown by its number.
  std::vector<std::string> VehicleNames;
  /// Turntable models by vehicle index; a vehicle without one leaves the turntable empty.
  std::vector<engine::Prefab> VehicleModels;

  void Start() override;

  void NextMode();
  void NextLevel();
  void PreviousLevel();
  void NextVehicle();
  void PreviousVehicle();
  void Play();
  void Quit();

  /// Levels of the current mode (110, 30, or 1 for free roam).
  static int LevelCount(int envId);

 private:
  void Refresh();
  void ShowVehicle();
  void Click(const char* sound);
  int shownVehicle_ = -1;
};
