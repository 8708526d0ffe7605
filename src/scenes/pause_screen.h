#pragma once
// The pause screen of the gameplay scenes, a sub-menu over the HUD, and the HUD's pause button.

class HUDMenuController;
class PauseMenuController;

namespace scenes {

/// Builds the pause screen, hidden, with the HUD's PauseButton (Escape and a gamepad's Start
/// press it too), and registers the screen as a sub-menu with the menu coordinator.
PauseMenuController* BuildPauseScreen(HUDMenuController& hud);

}  // namespace scenes
