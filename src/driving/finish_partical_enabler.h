#pragma once
// Runs the finish effects: hides them a moment after the vehicle has finished.

#include "platform/scene.h"

class FinishParticalEnabler : public engine::Component {
 public:
  /// The finish effect group (tagged "FinishParticals").
  engine::Ref<engine::GameObject> FinishParticals;
  engine::Vector3 targetPosition;
  engine::Vector3 currentangel;

  void OnEnable() override;
  void Start() override;
  void Update() override;
  void OnDisable() override;

 private:
  engine::Routine HideLater();
};
