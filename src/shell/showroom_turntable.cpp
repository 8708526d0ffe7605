#include "shell/showroom_turntable.h"

#include <cmath>

#include "platform/clock.h"

void ShowroomTurntable::Update() {
  if (stepsPerSecond <= 0.0f) return;
  // Real time: the menu also turns while a paused game's clock stands still.
  pending_ += engine::Time::unscaledDeltaTime;
  const float step = 1.0f / stepsPerSecond;
  if (pending_ + 1e-4f < step) return;
  float turned = std::floor((pending_ + 1e-4f) / step) * step;
  pending_ -= turned;
  gameObject().transform().Rotate({0, degreesPerSecond * turned, 0});
}
