#pragma once
// The sound of the player's vehicle while a run is on: the engine loop pitched by the revs
// (rising through each gear, falling at each shift up) and louder with the throttle, the
// tyres' skid while the wheels slide (louder the more they slide), and a knock on each hit
// scaled by its impulse, with a short rest so that a scrape along a wall is not a rattle.
// Silent while the engine is off (the run is over, or a wreck waits for its revive); the
// global pause holds it with every other sound. Rides on every drivable vehicle.

#include "platform/audio.h"
#include "platform/physics.h"
#include "platform/scene.h"

namespace engine {
class VehiclePhysics;
}

class VehicleSound : public engine::Component {
 public:
  /// The engine loop's pitch for a number of revolutions per minute (four cylinders: the
  /// firing frequency is rpm / 30), within what the loop allows.
  static float EnginePitch(float rpm);
  /// The firing frequency, Hz, the engine sounds at now.
  float engineHz() const;
  /// The impact's volume for a hit of `impulse` N·s on a vehicle of `mass` kg; 0: no sound.
  static float ImpactVolume(float impulse, float mass);
  /// How much of the skid is heard, 0 to 1, for a slide of `slip` (VehiclePhysics::wheelSlip)
  /// at `speedKmh`: nothing for a little creep or a car at walking pace.
  static float SkidAmount(float slip, float speedKmh);

  static constexpr float kEngineLevel = 0.55f;
  static constexpr float kSkidLevel = 0.6f;
  static constexpr float kSlipThreshold = 0.15f;  ///< less slide than this is grip
  static constexpr float kImpactRest = 0.3f;      ///< seconds between two knocks
  static constexpr float kMinImpactSpeed = 1.2f;  ///< m/s of impulse over mass
  static constexpr float kFadeSeconds = 0.15f;    ///< a loop's fade when it ends

  engine::AudioSource* engineSource() const { return engine_.Get(); }
  engine::AudioSource* skidSource() const { return skid_.Get(); }
  engine::AudioSource* impactSource() const { return impact_.Get(); }

  void Awake() override;
  void OnDisable() override;
  void Update() override;
  void OnCollisionEnter(engine::Collision& collision) override;

 private:
  engine::AudioSource* Source(const char* name, const char* clip, bool loop);
  void Silence(float dt);
  engine::Ref<engine::AudioSource> engine_, skid_, impact_;
  float rpm_ = 0.0f;
  float throttle_ = 0.0f;
  float sinceImpact_ = 1e9f;
};
