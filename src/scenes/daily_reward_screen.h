#pragma once
// The daily reward screen of "MainMenu" and the main menu's button that opens it.

#include "platform/scene.h"

class DailyRewardController;
class IMenuController;

namespace scenes {

/// Builds the daily reward screen, hidden, with its own canvas; objects are named after the
/// screen's fields.
DailyRewardController* BuildDailyRewardScreen();

/// Adds "DailyRewardButton" to a screen's canvas: it switches from `from` to the daily reward
/// screen through the menu stack, so `from` must list that screen among its LegalMenus.
void AddDailyRewardButton(engine::Transform& canvas, IMenuController& from,
                          DailyRewardController& dailyReward);

}  // namespace scenes
