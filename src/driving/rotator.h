#pragma once
// Turns a track object steadily about its own axes, in game time.

#include "platform/scene.h"

class Rotator : public engine::Component {
 public:
  float Speed = 0.0f;
  /// Degrees per second about each axis, multiplied by Speed.
  engine::Vector3 direction;

  void Update() override;
};
