#pragma once
// The level grid in "MainMenu": 110 levels of mode 1 in a vertical scroll view, 30 of mode
// 2 in a horizontal one, each button with its lock and stars.

#include <vector>

#include "platform/ui.h"

class LevelSelectionController;

namespace scenes {

struct LevelGridScreen {
  LevelSelectionController* controller = nullptr;
  std::vector<engine::Button*> mode1;  ///< LevelsMode_01[i]
  std::vector<engine::Button*> mode2;  ///< LevelsMode_02[i]
  engine::Button* back = nullptr;      ///< backButtonEnabled
};

/// Builds the level grid, hidden, under a new object "LevelSelectionController". The level
/// buttons call LoadLevel with their index; the scene wires them on to the garage.
LevelGridScreen BuildLevelGridScreen();

}  // namespace scenes
