#pragma once
// The settings' "GHOST" switch: shows or hides the ghost of a level's best run (shown unless
// the player turned it off). Each press is saved at once; the next run reads it.

#include "platform/scene.h"
#include "platform/ui.h"

class GhostSettingToggle : public engine::Component {
 public:
  GhostSettingToggle();

  engine::Ref<engine::Text> StateText;  ///< "ON" or "OFF"

  void OnEnable() override;
  void Toggle();

 private:
  void Show();
};
