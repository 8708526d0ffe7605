#pragma once

namespace scenes {
/// The first scene of the build: start-up, then the main menu.
void BuildStartupScene();
}  // namespace scenes
