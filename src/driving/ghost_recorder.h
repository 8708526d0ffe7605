#pragma once
// Records the pose trail of a level run from its first physics step to its finish: the
// player's chassis and front-wheel steering every kStepsPerSample steps, timed by the run's
// clock. At the finish the trail becomes the level's ghost when it beat the kept one.

#include <cstdint>

#include "driving/ghost_trail.h"
#include "platform/scene.h"

class GhostRecorder : public engine::Component {
 public:
  /// The level mode the run counts for (1 or 2); 0 records nothing.
  int mode = 0;
  static constexpr int kStepsPerSample = 3;

  void FixedUpdate() override;
  void LateUpdate() override;

  /// The trail so far (complete once the run finished).
  const ghost_trail::Trail& trail() const { return trail_; }
  /// The run finished and its trail was written as the level's ghost.
  bool kept() const { return kept_; }

  /// The steering of a wheel whose pose relative to its chassis is `local` (a turn about the
  /// chassis's up, then the wheel's spin about its axle), in degrees.
  static float SteerOf(engine::Quaternion local);

 private:
  void Sample(engine::GameObject& car);
  void Finish(std::int64_t finishTicks);

  ghost_trail::Trail trail_;
  std::int64_t steps_ = 0;
  bool finished_ = false;
  bool overflowed_ = false;
  bool kept_ = false;
};
