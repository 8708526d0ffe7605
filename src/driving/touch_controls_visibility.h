#pragma once
// Shows the on-screen driving controls only while the player drives by touch. Hidden, they
// stay active, so that the run's logic and the keyboard's nitro go on as before: they only
// draw nothing and take no pointer, leaving the road clear for a keyboard or a pad.

#include "platform/scene.h"
#include "platform/ui.h"

class TouchControlsVisibility : public engine::Component {
 public:
  /// The group over the controls; the one on this object when left empty.
  engine::Ref<engine::CanvasGroup> group;

  void Awake() override;
  void OnEnable() override;
  void LateUpdate() override;

 private:
  void Apply();
};
