#pragma once
// The main menu screen, the first screen of "MainMenu". For now it only takes its place in
// the menu stack; its own per-frame step means the back key does nothing here.

#include "shell/i_menu_controller.h"

class MainMenuController : public IMenuController {
 public:
  void Update() override {}
};
