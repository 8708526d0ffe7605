#pragma once
// Turns a track obstacle about its own vertical axis by a fixed angle every frame.

#include "platform/scene.h"

class HurdleMover : public engine::Component {
 public:
  /// Degrees per frame (frames, not seconds: the turn ignores the clock scale).
  float speed = 0.0f;

  void Update() override;
};
