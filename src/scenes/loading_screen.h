#pragma once
// The loading screen the menu stack shows during screen switches and scene loads: a
// full-screen panel with the game's name and a turning spinner, drawn over every other
// canvas, plus the main-menu marker (a caption and a tip) that only the main menu shows.

#include "platform/scene.h"

class LoadingScript;

namespace scenes {

struct LoadingScreenParts {
  LoadingScript* screen = nullptr;
  engine::GameObject* marker = nullptr;
};

/// Builds the screen, hidden, under `parent`.
LoadingScreenParts BuildLoadingScreen(engine::Transform& parent);

}  // namespace scenes
