#pragma once
// The game clock. `time` and `deltaTime` are game time (scaled by `timeScale`);
// `unscaledDeltaTime` and `realtimeSinceStartup` are real time. Headless, real time is
// simulated and each frame is exactly 1/60 s, so every run is deterministic.

namespace engine {

class Time {
 public:
  static float time;                 ///< game seconds since start (scaled)
  static float deltaTime;            ///< game seconds of this frame (scaled)
  static float unscaledDeltaTime;    ///< real seconds of this frame
  static float realtimeSinceStartup; ///< real seconds since start
  static float fixedDeltaTime;       ///< game seconds of one physics step
  static float timeScale;            ///< 0 pauses, 1 normal, fractions slow motion
  static long frameCount;            ///< frames begun since start

  /// Back to the state of a fresh start (each engine instance calls it).
  static void Reset();
};

/// The frame clock the loop drives: advances by a real-time delta and says how many fixed
/// steps of scaled game time are due.
class FrameClock {
 public:
  static constexpr float kHeadlessFrame = 1.0f / 60.0f;
  static constexpr int kMaxStepsPerFrame = 8;

  /// Starts a frame of `realDelta` real seconds; returns the number of fixed steps due.
  int BeginFrame(float realDelta);

 private:
  double fixedAccumulator_ = 0.0;
  double gameTime_ = 0.0;
  double realTime_ = 0.0;
};

}  // namespace engine
