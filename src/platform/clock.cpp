#include "platform/clock.h"

#include <algorithm>
#include <cmath>

namespace engine {

float Time::time = 0.0f;
float Time::deltaTime = 0.0f;
float Time::unscaledDeltaTime = 0.0f;
float Time::realtimeSinceStartup = 0.0f;
float Time::fixedDeltaTime = 1.0f / 60.0f;
float Time::timeScale = 1.0f;
long Time::frameCount = 0;
std::int64_t Time::ticks = 0;
std::int64_t Time::deltaTicks = 0;
std::int64_t Time::realtimeTicks = 0;

std::int64_t Time::SecondsToTicks(double seconds) {
  if (!std::isfinite(seconds)) return 0;
  return std::llround(seconds * static_cast<double>(kTicksPerSecond));
}

void Time::Reset() {
  time = 0.0f;
  deltaTime = 0.0f;
  unscaledDeltaTime = 0.0f;
  realtimeSinceStartup = 0.0f;
  fixedDeltaTime = 1.0f / 60.0f;
  timeScale = 1.0f;
  frameCount = 0;
  ticks = 0;
  deltaTicks = 0;
  realtimeTicks = 0;
}

int FrameClock::BeginFrame(float realDelta) {
  if (!std::isfinite(realDelta)) realDelta = 0.0f;
  realDelta = std::max(realDelta, 0.0f);
  // A long stall (debugger, window drag) should not replay seconds of game time at once.
  realDelta = std::min(realDelta, 0.25f);
  float scale = std::max(Time::timeScale, 0.0f);
  if (!std::isfinite(scale)) scale = 0.0f;

  // Rounded to the nearest tick, not carried: the float 1/60 s of a headless frame is a hair
  // over 10000 ticks, and carrying that hair would add a tick every 28 s. Half a tick a frame
  // is 0.005 % at most.
  std::int64_t realStep = Time::SecondsToTicks(realDelta);
  std::int64_t gameStep = std::llround(static_cast<double>(realStep) * scale);
  realTicks_ += realStep;
  gameTicks_ += gameStep;

  Time::deltaTicks = gameStep;
  Time::ticks = gameTicks_;
  Time::realtimeTicks = realTicks_;
  Time::unscaledDeltaTime = static_cast<float>(Time::TicksToSeconds(realStep));
  Time::deltaTime = static_cast<float>(Time::TicksToSeconds(gameStep));
  Time::realtimeSinceStartup = static_cast<float>(Time::TicksToSeconds(realTicks_));
  Time::time = static_cast<float>(Time::TicksToSeconds(gameTicks_));
  ++Time::frameCount;

  if (scale <= 0.0f) return 0;
  fixedAccumulator_ += gameStep;
  std::int64_t step = std::max<std::int64_t>(Time::SecondsToTicks(Time::fixedDeltaTime), 1);
  int steps = 0;
  while (fixedAccumulator_ >= step && steps < kMaxStepsPerFrame) {
    fixedAccumulator_ -= step;
    ++steps;
  }
  if (steps == kMaxStepsPerFrame) fixedAccumulator_ = std::min(fixedAccumulator_, step);
  return steps;
}

}  // namespace engine
