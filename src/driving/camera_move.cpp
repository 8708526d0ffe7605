#include "driving/camera_move.h"

#include "platform/clock.h"

void CameraMove::Update() { transform().Rotate(direction * Speed * engine::Time::deltaTime); }

float CameraMove::ClampAngle(float angle, float min, float max) {
  if (angle < -360.0f) angle += 360.0f;
  if (angle > 360.0f) angle -= 360.0f;
  // Not std::clamp: a reversed range must not be undefined behaviour.
  if (angle < min) return min;
  if (angle > max) return max;
  return angle;
}
