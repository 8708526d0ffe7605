#pragma once
// The revive panel: after a wreck (or when the level's time is up) it offers to go on
// driving for a rewarded video. It holds the game clock at 0 while it is open, and the back
// key declines the offer as its cancel button does.

#include "menu/i_menu_controller.h"
#include "platform/scene.h"
#include "rewards/revive_panel_link.h"

class GameMaster;

class RevivePanelScript : public IMenuController, public RevivePanelLink {
 public:
  RevivePanelScript();

  /// The panel's visible part, hidden by the cancel button.
  engine::Ref<engine::GameObject> revivePanel;
  /// The offer shown after a wreck.
  engine::Ref<engine::GameObject> busdown_btn;
  /// The offer shown when the level's time is up.
  engine::Ref<engine::GameObject> timeUp_btn;
  engine::Ref<IMenuController> LevelFailed;
  engine::Ref<GameMaster> gamemaster;

  void OnEnable() override;
  void OnLevelFailed() override;

  void CancelBtn();
  /// The back key: the cancel button's step, on to the level-failed screen (going back to
  /// the HUD would leave a run that is over with no result screen). Once cancelled, nothing.
  void BackStep() override;
  void watchvideo_busDown();
  void watchvideo_TimeUp();
  /// After the wreck offer's video: back to the HUD with the clock running, and the run
  /// goes on from the last safe point behind the wreck.
  void AfterReward() override;
  /// After the time-up offer's video: back to the HUD with half the level's time.
  void AfterReward_Timeup() override;
  void ActiveFail();

  static constexpr float kFailDelay = 0.3f;
};
