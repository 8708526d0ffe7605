#pragma once
// What reward dispatch needs of the revive panel of the running level. The panel publishes
// itself in `instance` while it lives; the reference empties with the level's scene, so a
// revive reward never reaches a panel of a level that is gone.

#include "menu/i_menu_controller.h"
#include "platform/scene.h"

class RevivePanelLink {
 public:
  virtual ~RevivePanelLink() = default;
  /// Back to the previous screen after the wreck offer's video, the clock running.
  virtual void AfterReward() = 0;
  /// Back to the previous screen with half the level's time, the clock running.
  virtual void AfterReward_Timeup() = 0;

  static inline engine::Ref<IMenuController> instance;
  /// The live panel and its link, or null.
  static RevivePanelLink* Live() {
    IMenuController* panel = instance.Get();
    return panel ? dynamic_cast<RevivePanelLink*>(panel) : nullptr;
  }
};
