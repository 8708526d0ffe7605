#pragma once
// The main menu's screen in "MainMenu", with its settings panel and exit prompt.

#include "platform/scene.h"
#include "platform/ui.h"

class MainMenuController;

namespace scenes {

struct MainMenuScreen {
  MainMenuController* controller = nullptr;
  engine::Button* start = nullptr;        ///< StartBtn_Click: on to the mode screen
  engine::Button* garage = nullptr;       ///< Garage_btnClik: on to the garage
  engine::Button* dailyReward = nullptr;  ///< DailyRewardButton: on to the daily reward
};

/// Builds the main menu under a new object "MainMenuController"; the forward switches of its
/// buttons are wired by the scene once the other screens exist.
MainMenuScreen BuildMainMenuScreen();

}  // namespace scenes
