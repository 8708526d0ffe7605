#pragma once
// The main menu's turntable: turns the shown vehicle about its vertical axis in steps of a
// fixed rate below the frame rate. The renderer draws nothing new for a frame whose picture
// did not change, so the idle menu costs the steps, not every frame.

#include "platform/scene.h"

class ShowroomTurntable : public engine::Component {
 public:
  float degreesPerSecond = 18.0f;
  /// Picture changes per second; the turn is the same at any rate.
  float stepsPerSecond = 30.0f;

  void Update() override;

 private:
  float pending_ = 0.0f;  ///< real seconds not yet turned
};
