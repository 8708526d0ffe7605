#pragma once
// Rides on every drivable vehicle: notices when it is stuck (turned over, or standing still
// for a while with the throttle held, until it moves again) and, on the reset key, puts it back at
// the last safe point of its drive. Safe points are taken while the vehicle runs upright on solid
// ground that is no hazard. A wreck is not being stuck: the revive offer deals with it.

#include <deque>

#include "platform/math.h"
#include "platform/scene.h"

class StuckVehicleReset : public engine::Component {
 public:
  StuckVehicleReset();

  /// The vehicle is stuck now and the reset key would put it back.
  bool stuck() const { return stuck_; }
  /// Safe points remembered, oldest first.
  struct SafePoint {
    engine::Vector3 position;
    engine::Quaternion rotation;
  };
  const std::deque<SafePoint>& safePoints() const { return safePoints_; }

  /// Puts a stuck vehicle back at rest at the last safe point at least kSetBack metres from
  /// where it is stuck (the oldest one when all are closer; the run's spawn point, or upright
  /// where it stands, when there is none). Does nothing while the vehicle is not stuck.
  void ResetToSafePoint();
  /// Rolls the vehicle onto its roof where it stands (automation: trying the reset out).
  void TurnOver();

  void Update() override;
  void OnDisable() override;

  static constexpr float kStillSeconds = 3.0f;  ///< standing with the throttle held
  static constexpr float kStillKmh = 2.0f;
  static constexpr float kFreeKmh = 5.0f;  ///< a held vehicle moving this fast is free again
  static constexpr float kTurnedOverSeconds = 0.5f;
  static constexpr float kTurnedOverUp = 0.3f;  ///< the roof's up below this: turned over
  static constexpr float kSafeKmh = 8.0f;       ///< moving at least this fast to count as safe
  static constexpr float kSafeUp = 0.85f;
  static constexpr float kSampleSeconds = 0.5f;
  static constexpr size_t kSamples = 16;
  static constexpr float kSetBack = 6.0f;

 private:
  bool Wrecked() const;
  bool OnSafeGround() const;
  void Track(float dt);
  void SetStuck(bool stuck);
  bool stuck_ = false;
  bool blocked_ = false;  // stood still with the throttle held; until it moves again
  float stillTime_ = 0.0f, overTime_ = 0.0f, sampleTime_ = 0.0f;
  std::deque<SafePoint> safePoints_;
};
