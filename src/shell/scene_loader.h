#pragma once
// The loader routine with the busy indicator that several screens run: start the small
// inverted indicator, wait a frame so it shows, then load the scene directly. The indicator
// is never stopped by the game. Start it on the calling component:
//   StartCoroutine(LoadWithBusyIndicator("Menu"));

#include <string>

#include "platform/scene.h"

engine::Routine LoadWithBusyIndicator(std::string sceneName);
engine::Routine LoadWithBusyIndicator(int buildIndex);
