#pragma once

namespace scenes {
/// "MainMenu": every menu screen of the game.
void BuildMainMenuScene();
}  // namespace scenes
