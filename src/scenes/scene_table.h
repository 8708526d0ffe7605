#pragma once
// The build list: which scene has which build index.

namespace scenes {

/// Registers every scene of the game with the scene manager, in build-index order:
/// 0 start-up, 1 "GamePlay01", 2 "GamePlay02", 3 "MainMenu", 4 "FreeRoam".
void RegisterScenes();

}  // namespace scenes
