#pragma once
// The main menu's quick start: until the mode and level screens are built, the main menu
// picks a play mode and a level here; its play button and its garage button lead on to the
// garage (bound beside them in the scene), whose play button starts the run. The vehicle on
// show stands on the menu's turntable; the vehicles' names and models are scene content: the
// scene builder hands them in; the number of vehicles is the progress record's.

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
  /// Back from the garage: the turntable shows the vehicle the garage left on show.
  void OnEnable() override;

  void NextMode();
  void NextLevel();
  void PreviousLevel();
  void NextVehicle();
  void PreviousVehicle();
  /// On to the garage to choose the vehicle and start: its play button is shown.
  void Play();
  /// On to the garage as a shop: its play button stays hidden.
  void Garage_btnClik();
  void Quit();

  /// Levels of the current mode (110, 30, or 1 for free roam).
  static int LevelCount(int envId);

 private:
  void Refresh();
  void ShowVehicle();
  void Click(const char* sound);
  int shownVehicle_ = -1;
};
