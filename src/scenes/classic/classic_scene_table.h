#pragma once
// The build list of the older scene sets (`--scene-set classic`): the simple game-over flow
// wants its level scene at build index 1, which the main flow gives to "GamePlay01", so
// these sets have a list of their own.
//   0 "ClassicStartup"      the persistent managers, then "Menu"
//   1 "SimpleLevel"         the simple set's level scene
//   2 "Menu"                the simple set's menu, also the way into the chooser
//   3 "SimpleLevelSelect"   the simple set's level select
//   4 "LevelSelection"      the day and night chooser
//   5 "WeaponSelection"     the bus screen
//   6 "AnimalSelection"     back from the chooser's environment panel
//   7 "DayLevelSelection"   next on the game-over panel, levels 1 to 6
//   8 "NightLevelSelection" next on the game-over panel, levels 7 to 12

namespace scenes::classic {

inline constexpr const char* kStartup = "ClassicStartup";
inline constexpr const char* kSimpleLevel = "SimpleLevel";
inline constexpr const char* kMenu = "Menu";
inline constexpr const char* kSimpleLevelSelect = "SimpleLevelSelect";
inline constexpr const char* kLevelSelection = "LevelSelection";
inline constexpr const char* kWeaponSelection = "WeaponSelection";
inline constexpr const char* kAnimalSelection = "AnimalSelection";
inline constexpr const char* kDayLevelSelection = "DayLevelSelection";
inline constexpr const char* kNightLevelSelection = "NightLevelSelection";

/// Registers the classic scenes with the scene manager, in the build-index order above.
void RegisterClassicScenes();

void BuildClassicStartup();
void BuildSimpleLevel();
void BuildMenu();
void BuildSimpleLevelSelect();
void BuildLevelSelection();
void BuildWeaponSelection();
void BuildAnimalSelection();
void BuildDayLevelSelection();
void BuildNightLevelSelection();

}  // namespace scenes::classic
