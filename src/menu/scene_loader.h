#pragma once
// The loader routine with the busy indicator that several screens run: start the small
// inverted indicator, wait a frame so it shows, then load the scene directly. The game
// stops the indicator only when the scene asked for is not in the build list, since no
// load would ever replace the screen that shows it. Start it on the calling component:
//   StartCoroutine(LoadWithBusyIndicator("Menu"));

#include <string>

#include "platform/scene.h"

engine::Routine LoadWithBusyIndicator(std::string sceneName);
engine::Routine LoadWithBusyIndicator(int buildIndex);
