#pragma once
// The free-time offer of a level run: the clock stops while it shows; skipping ends the run
// as failed, and a watched rewarded video gives the run half its time back, as the time-up
// revive does.

#include "menu/i_menu_controller.h"
#include "platform/scene.h"
#include "platform/ui.h"
#include "rewards/revive_panel_link.h"

class FreeTimeController : public IMenuController, public RevivePanelLink {
 public:
  FreeTimeController();

  engine::Ref<engine::Text> totalcoinsText;
  engine::Ref<IMenuController> levelfailController;

  void OnEnable() override;
  void OnDisable() override;
  /// Replaces the screen base's step: the back key does nothing here.
  void Update() override;

  void SkipButton();
  /// Asks for a rewarded video on the time-up revive's terms.
  void WatchVideo();
  /// The video was watched: back to the run with half the level's time, the clock running.
  void AfterReward_Timeup() override;
  /// This screen asks only for the time-up reward; a wreck revive paid while it is the
  /// published panel is logged and dropped, the offer stays open.
  void AfterReward() override;

  static constexpr int kTimeUpRewardCode = 6;
  static constexpr int kReviveSequence = 4;

 private:
  /// The revive panel that was published before this screen asked for a video.
  engine::Ref<IMenuController> publishedBefore_;
  bool published_ = false;
};
