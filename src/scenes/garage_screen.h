#pragma once

class VehicalSelectionController;

namespace scenes {

/// The garage screen of "MainMenu", hidden: object "VehicalSelectionController" with its
/// canvas, a stage of its own with the nine browsable vehicles on a turntable and the orbit
/// camera that shows them, the stat panels, the popups and the free-cash panel.
VehicalSelectionController* BuildGarageScreen();

}  // namespace scenes
