#pragma once
// Turns its object at a constant rate (a slowly circling menu or showroom camera).

#include "platform/scene.h"

class CameraMove : public engine::Component {
 public:
  float Speed = 0.0f;
  engine::Vector3 direction;
  float yOffset = 0.0f;  ///< not used

  void Update() override;

  /// Folds the angle once into [-360, 360], then clamps it to [min, max].
  static float ClampAngle(float angle, float min, float max);
};
