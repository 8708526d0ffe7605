#pragma once
// The daily reward screen of "MainMenu" and the main menu's button that opens it.

#include "platform/scene.h"

class DailyRewardController;

namespace scenes {

/// Builds the daily reward screen, hidden, with its own canvas; objects are named after the
/// screen's fields.
DailyRewardController* BuildDailyRewardScreen();

}  // namespace scenes
