#pragma once
// The level-failed screen: the player's totals and the way out (home or a restart). Nothing
// is paid or saved on a failure.

#include "menu/i_menu_controller.h"
#include "platform/scene.h"
#include "platform/ui.h"

class GameMaster;
class freemodeController;

class LevelFailController : public IMenuController {
 public:
  LevelFailController();

  engine::Ref<engine::Text> TotalCoinsText;
  engine::Ref<engine::Text> TotalScoreText;
  engine::Ref<engine::Text> TotalStarsText;
  engine::Ref<GameMaster> gamemaster;
  engine::Ref<freemodeController> freecontroller;

  void OnEnable() override;
  void OnDisable() override;
  /// Refreshes the totals; replaces the screen base's step, so the back key does nothing.
  void Update() override;

  void Home();
  void Restart();
};
