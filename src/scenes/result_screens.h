#pragma once
// The screens that close a run in a gameplay scene: the level-complete screen (level modes
// only), the level-failed screen and the revive panel, wired as the HUD's targets.

class HUDMenuController;

namespace scenes {

/// Builds the screens, hidden, on a canvas of their own over the HUD, and makes them the
/// HUD's targets and legal menus. `withComplete` is false in free roam, which has no finish.
void BuildResultScreens(HUDMenuController& hud, bool withComplete);

}  // namespace scenes
