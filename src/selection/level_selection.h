#pragma once
// The two level panels of the scene-based chooser, 24 day and 24 night buttons. Every frame
// it shows or hides the lock overlays of buttons 1 to 23 of the panel that "Envoirnment"
// names, from the lock set "index" (0 to 3) and the keys "Animal<set>DayL<n>" and
// "Animal<set>NightL<n>". A level button stores its number under "LevelD" or "LevelN" and
// loads the bus screen's scene "WeaponSelection". Everything it keeps is in the settings store.

#include <array>
#include <string>
#include <vector>

#include "platform/scene.h"

class LevelSelection : public engine::Component {
 public:
  LevelSelection();

  engine::Ref<engine::GameObject> daylevelsPanel;
  engine::Ref<engine::GameObject> nightLevelsPanel;
  engine::Ref<engine::GameObject> environmentPanel;
  /// Carries the scene's music source, muted while the settings key "Music" is 1.
  engine::Ref<engine::GameObject> mainCamera;
  /// Lock overlays of day buttons 1 to 23: entry n - 1 covers button n.
  std::vector<engine::Ref<engine::GameObject>> dayLocks;
  std::vector<engine::Ref<engine::GameObject>> nightLocks;
  /// Set to false when the component first runs; nothing reads it.
  bool env = true;

  static constexpr int kButtons = 24;
  static constexpr int kLocks = 23;
  static constexpr int kLockSets = 4;

  void Start() override;
  void Update() override;

  void ManageDayAnimal0();
  void ManageDayAnimal1();
  void ManageDayAnimal2();
  void ManageDayAnimal3();
  void ManageNightAnimal0();
  void ManageNightAnimal1();
  void ManageNightAnimal2();
  void ManageNightAnimal3();

  void Day1();
  void Day2();
  void Day3();
  void Day4();
  void Day5();
  void Day6();
  void Day7();
  void Day8();
  void Day9();
  void Day10();
  void Day11();
  void Day12();
  void Day13();
  void Day14();
  void Day15();
  void Day16();
  void Day17();
  void Day18();
  void Day19();
  void Day20();
  void Day21();
  void Day22();
  void Day23();
  void Day24();

  void Night1();
  void Night2();
  void Night3();
  void Night4();
  void Night5();
  void Night6();
  void Night7();
  void Night8();
  void Night9();
  void Night10();
  void Night11();
  void Night12();
  void Night13();
  void Night14();
  void Night15();
  void Night16();
  void Night17();
  void Night18();
  void Night19();
  void Night20();
  void Night21();
  void Night22();
  void Night23();
  void Night24();

  /// The 48 level buttons in order, Day1 to Day24 and Night1 to Night24, for binding.
  using Handler = void (LevelSelection::*)();
  static const std::array<Handler, kButtons> kDayButtons;
  static const std::array<Handler, kButtons> kNightButtons;

  /// Hides both level panels and shows the environment panel.
  void Back();
  /// The loader routine with the busy indicator.
  engine::Routine Load(std::string levelName);

 private:
  void RefreshLocks(int lockSet, bool day);
  void ChooseLevel(const char* key, int number);
};
