#pragma once
// The game clock. `time` and `deltaTime` are game time (scaled by `timeScale`);
// `unscaledDeltaTime` and `realtimeSinceStartup` are real time. Headless, real time is
// simulated and each frame is exactly 1/60 s, so every run is deterministic.
//
// Time is counted in whole ticks, of which a 1/60 s frame holds exactly 10000; the float
// seconds are derived from the tick counts, so adding up frames never drifts (3600 frames
// are 60 s, not 59.9993).

#include <cstdint>

namespace engine {

class Time {
 public:
  static constexpr std::int64_t kTicksPerSecond = 600000;

  static float time;                  ///< game seconds since start (scaled)
  static float deltaTime;             ///< game seconds of this frame (scaled)
  static float unscaledDeltaTime;     ///< real seconds of this frame
  static float realtimeSinceStartup;  ///< real seconds since start
  static float fixedDeltaTime;        ///< game seconds of one physics step
  static float timeScale;             ///< 0 pauses, 1 normal, fractions slow motion
  static long frameCount;             ///< frames begun since start

  static std::int64_t ticks;          ///< game ticks since start: `time` exactly
  static std::int64_t deltaTicks;     ///< game ticks of this frame: `deltaTime` exactly
  static std::int64_t realtimeTicks;  ///< real ticks since start

  static std::int64_t SecondsToTicks(double seconds);
  static double TicksToSeconds(std::int64_t ticks) {
    return static_cast<double>(ticks) / static_cast<double>(kTicksPerSecond);
  }

  /// Back to the state of a fresh start (each engine instance calls it).
  static void Reset();
};

/// Seconds of game time counted in whole ticks, for timers that add up frames: it reads and
/// assigns like a float of seconds.
class TickTimer {
 public:
  TickTimer(float seconds = 0.0f) : ticks_(Time::SecondsToTicks(seconds)) {}
  TickTimer& operator=(float seconds) {
    ticks_ = Time::SecondsToTicks(seconds);
    return *this;
  }
  operator float() const { return static_cast<float>(seconds()); }
  double seconds() const { return Time::TicksToSeconds(ticks_); }
  std::int64_t ticks() const { return ticks_; }
  /// Adds this frame's game time.
  void AddFrame() { ticks_ += Time::deltaTicks; }

 private:
  std::int64_t ticks_ = 0;
};

/// The frame clock the loop drives: advances by a real-time delta and says how many fixed
/// steps of scaled game time are due.
class FrameClock {
 public:
  static constexpr float kHeadlessFrame = 1.0f / 60.0f;
  static constexpr int kMaxStepsPerFrame = 8;

  /// Starts a frame of `realDelta` real seconds; returns the number of fixed steps due.
  int BeginFrame(float realDelta);
  std::int64_t fixedRemainder() const { return fixedAccumulator_; }
  void SetFixedRemainder(std::int64_t ticks) { fixedAccumulator_ = ticks < 0 ? 0 : ticks; }

 private:
  std::int64_t fixedAccumulator_ = 0;
  std::int64_t gameTicks_ = 0;
  std::int64_t realTicks_ = 0;
};

}  // namespace engine
