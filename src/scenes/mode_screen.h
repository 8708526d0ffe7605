#pragma once
// The mode screen in "MainMenu": level mode 1, level mode 2 behind its star lock, free roam.

#include "platform/ui.h"

class EvirementSelection;

namespace scenes {

struct ModeScreen {
  EvirementSelection* controller = nullptr;
  engine::Button* mode1 = nullptr;  ///< Environment01: on to the level grid
  engine::Button* mode2 = nullptr;  ///< Environment02: on to the level grid
  engine::Button* back = nullptr;   ///< BackButtonEnabled
};

/// Builds the mode screen, hidden, under a new object "EvirementSelection".
ModeScreen BuildModeScreen();

}  // namespace scenes
