#pragma once
// The driving model of one vehicle in a physics World: turns driver input into wheel forces,
// brakes and steering before each step, and keeps the body on its wheels. Works without the
// scene runtime, so tests and benchmarks can drive it directly. It speaks only to the
// physics world's interface; the raycast wheels themselves are the backend's.

#include "platform/backends/bullet/physics_world.h"
#include "platform/vehicle_physics.h"

namespace engine::physics {

class VehicleDrive {
 public:
  /// Creates its own chassis body from the tuning's boxes (tests, benchmarks).
  VehicleDrive(World& world, const VehicleTuning& tuning, Vector3 position, Quaternion rotation,
               uint64_t userData = 0, bool kinematic = false);
  /// Puts wheels under an existing body (a Rigidbody's); the body stays its owner's.
  VehicleDrive(World& world, BodyId chassis, const VehicleTuning& tuning);
  /// The chassis body a tuning describes.
  static BodyDesc ChassisDesc(const VehicleTuning& tuning, Vector3 position, Quaternion rotation);
  ~VehicleDrive();
  VehicleDrive(const VehicleDrive&) = delete;
  VehicleDrive& operator=(const VehicleDrive&) = delete;

  /// Applies the input for the coming step; call before World::Step.
  void FixedStep(const VehicleInput& input, float dt);

  BodyId body() const { return body_; }
  VehicleId vehicle() const { return vehicle_; }
  const VehicleTuning& tuning() const { return tuning_; }

  void SetEngineTorque(float torque) { engineTorque_ = torque; }
  float EngineTorque() const { return engineTorque_; }
  void SetTopSpeed(float kmh) { topSpeed_ = kmh; }
  float TopSpeed() const { return topSpeed_; }
  /// The engine stops driving the wheels; steering and brakes still work.
  void KillEngine() { engineRunning_ = false; }
  void StartEngine() { engineRunning_ = true; }
  bool EngineRunning() const { return engineRunning_; }

  /// Signed speed along the body's forward axis.
  float Speed() const;
  float SpeedKmh() const { return Speed() * 3.6f; }
  /// 1 to gearCount forward, -1 reverse, 0 neutral (standing still).
  int Gear() const { return gear_; }
  /// Engine speed within the current gear, 0 (idle) to 1 (shift point): for sound and gauges.
  float EngineLoad() const { return rpm01_; }
  /// Engine revolutions per minute, from speed and gear: each gear's ratio brings the revs
  /// to the redline at its shift-up point, so they fall at every shift up. Idle standing.
  float EngineRpm() const;
  /// How much the wheels slide: 0 all gripping, towards 1 the worst grounded wheel sliding
  /// freely (the friction model capping its grip, the ground moving sideways under it, or
  /// the handbrake holding it while the vehicle moves).
  float WheelSlip() const;
  bool Braking() const { return braking_; }
  bool Reversing() const { return gear_ < 0; }
  float SteerAmount() const { return steer_; }  ///< -1 to 1 after easing
  float ShiftTimer() const { return shiftTimer_; }
  float UpsideDownTime() const { return upsideDownTime_; }
  /// The largest front-wheel angle at this speed (radians): it eases as speed grows.
  float SteerLock(float speed) const;
  float Wheelbase() const { return wheelbase_; }
  int GroundedWheels() const;

  /// No driver: engine off the wheels, brakes held, wheels straight.
  void Hold(float dt);
  /// Teleports the vehicle, at rest.
  void Place(Vector3 position, Quaternion rotation);

 private:
  void SelectGear(float speed, float top, float dt);
  float DriveForce(float speed, float throttle, float reverse) const;
  void Stabilise(float dt, int grounded);
  void AddWheels();

  World& world_;
  VehicleTuning tuning_;
  BodyId body_;
  VehicleId vehicle_;
  float engineTorque_;
  float topSpeed_;
  bool engineRunning_ = true;
  int gear_ = 0;
  float shiftTimer_ = 0.0f;
  float rpm01_ = 0.0f;
  float steer_ = 0.0f;
  bool braking_ = false;
  uint32_t heldWheels_ = 0;  // held by the handbrake in the last step (for the tyres' sound)
  float upsideDownTime_ = 0.0f;
  float wheelbase_ = 2.6f;
  bool ownsBody_ = false;
};

}  // namespace engine::physics
