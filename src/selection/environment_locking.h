#pragma once
// Shows an environment button open (tap to play) or locked (lock and hint) from the unlock
// table, every frame.

#include "platform/scene.h"

class EnvironmentLocking : public engine::Component {
 public:
  /// Index into DataCentre.UnlockEnvironment (0, 1 or 2).
  int buttonID = 0;
  engine::Ref<engine::GameObject> TaptoPlay;
  engine::Ref<engine::GameObject> Locked;
  engine::Ref<engine::GameObject> Info;

  void Update() override { LockChecking(); }
  void LockChecking();

 private:
  bool warned_ = false;
};
