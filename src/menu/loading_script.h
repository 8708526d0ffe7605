#pragma once
// The loading screen the menu stack shows during switches and scene loads. Its per-frame
// step is empty, so it ignores the back key.

#include "menu/i_menu_controller.h"

class LoadingScript : public IMenuController {
 public:
  void Awake() override {}
  void Update() override {}
};
