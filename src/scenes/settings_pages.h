#pragma once
// The pages the main menu's settings panel opens: audio (three volume sliders), display
// (window or full screen, window size, vertical sync, the ghost) and controls (the driving keys,
// rebindable, and the gamepad's buttons). Each takes the settings panel's place; its BACK
// button (and Escape) brings the settings panel back.

#include "platform/scene.h"
#include "platform/ui.h"

class MainMenuController;

namespace scenes {

struct SettingsPages {
  engine::GameObject* audio = nullptr;     ///< "AudioSettings"
  engine::GameObject* display = nullptr;   ///< "DisplaySettings"
  engine::GameObject* controls = nullptr;  ///< "ControlsSettings"
};

/// Builds the three pages, hidden, under `over` (the settings panel's shade); each hides
/// `settingsPanel` while it is shown.
SettingsPages BuildSettingsPages(MainMenuController* menu, engine::Transform& over,
                                 engine::GameObject& settingsPanel);

}  // namespace scenes
