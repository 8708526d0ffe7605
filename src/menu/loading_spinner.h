#pragma once
// Turns the loading screen's spinner at a steady rate in real time, so it keeps turning
// while the game clock is paused or slowed.

#include "platform/scene.h"

class LoadingSpinner : public engine::Component {
 public:
  /// Degrees a second, clockwise on screen.
  float degreesPerSecond = 300.0f;

  void Update() override;
};
