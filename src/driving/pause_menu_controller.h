#pragma once
// The pause screen of the gameplay scenes, a sub-menu over the HUD: the game clock stands at
// 0 and all sound is paused while it shows; resume, home and restart. Its own per-frame step
// means the back key does nothing while paused.

#include "menu/i_menu_controller.h"
#include "platform/scene.h"
#include "platform/ui.h"

class GameMaster;
class freemodeController;

class PauseMenuController : public IMenuController {
 public:
  PauseMenuController();

  engine::Ref<engine::Text> TotalCoinsText;
  engine::Ref<engine::Text> TotalScoreText;
  engine::Ref<engine::Text> TotalStarsText;
  engine::Ref<GameMaster> gamemaster;
  engine::Ref<freemodeController> freecontroller;

  void OnEnable() override;
  void OnDisable() override;
  void Update() override;

  void Resume();
  void Home();
  void Restart();

 private:
  void ShowCarControls(bool on);
  bool searched_ = false;
};
