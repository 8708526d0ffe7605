#include "platform/clock.h"

#include <algorithm>

namespace engine {

float Time::time = 0.0f;
float Time::deltaTime = 0.0f;
float Time::unscaledDeltaTime = 0.0f;
float Time::realtimeSinceStartup = 0.0f;
float Time::fixedDeltaTime = 1.0f / 60.0f;
float Time::timeScale = 1.0f;
long Time::frameCount = 0;

void Time::Reset() {
  time = 0.0f;
  deltaTime = 0.0f;
  unscaledDeltaTime = 0.0f;
  realtimeSinceStartup = 0.0f;
  fixedDeltaTime = 1.0f / 60.0f;
  timeScale = 1.0f;
  frameCount = 0;
}

int FrameClock::BeginFrame(float realDelta) {
  realDelta = std::max(realDelta, 0.0f);
  // A long stall (debugger, window drag) should not replay seconds of game time at once.
  realDelta = std::min(realDelta, 0.25f);
  float scale = std::max(Time::timeScale, 0.0f);
  realTime_ += realDelta;
  double gameDelta = static_cast<double>(realDelta) * scale;
  gameTime_ += gameDelta;
  Time::unscaledDeltaTime = realDelta;
  Time::deltaTime = static_cast<float>(gameDelta);
  Time::realtimeSinceStartup = static_cast<float>(realTime_);
  Time::time = static_cast<float>(gameTime_);
  ++Time::frameCount;

  if (scale <= 0.0f) return 0;
  fixedAccumulator_ += gameDelta;
  double step = Time::fixedDeltaTime;
  int steps = 0;
  // A small tolerance keeps 1/60 s frames from drifting into an extra or missing step.
  while (fixedAccumulator_ + 1e-9 >= step && steps < kMaxStepsPerFrame) {
    fixedAccumulator_ -= step;
    ++steps;
  }
  if (steps == kMaxStepsPerFrame) fixedAccumulator_ = std::min(fixedAccumulator_, step);
  return steps;
}

}  // namespace engine
