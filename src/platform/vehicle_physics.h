#pragma once
// The drivable vehicle: a raycast vehicle over the physics world with engine, automatic
// gearbox, top speed, steering that eases with speed, brakes, reverse and stability aids.
//
// Units the game passes in: top speed in km/h, engine torque as the game's numbers
// (20000 to 25000). The torque sets the first-gear acceleration: torque / 2500 m/s² times the
// model's `accelerationFactor` (20000 gives 8 m/s²: the 100 km/h hatchback reaches 80 km/h in
// about 4.4 s, the 25000 supercar in 3.4 s); higher gears pull less (the top gear 45 % of the
// first), and the drive fades out over the last 8 % below the top speed.
// Gear shift points are fractions of the current top speed, so raising the top speed (nitro)
// drops the gearbox into a lower gear and gives the boost its kick.

#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "platform/math.h"
#include "platform/scene.h"

namespace engine {

/// The revs an engine idles at and reaches at each shift-up point.
inline constexpr float kEngineIdleRpm = 850.0f;
inline constexpr float kEngineRedlineRpm = 6500.0f;

/// One wheel, placed in the vehicle object's frame (origin on the ground under the body).
struct VehicleWheel {
  Vector3 position;  ///< wheel centre when the car stands at rest
  float radius = 0.34f;
  bool front = false;  ///< steered
  bool driven = true;  ///< gets engine force
};

/// Everything that makes one vehicle model drive the way it does.
struct VehicleTuning {
  float mass = 1300.0f;  ///< kilograms
  /// Solid boxes of the body (centre, half extents) in the object frame.
  struct Box {
    Vector3 center;
    Vector3 halfExtents;
  };
  std::vector<Box> body{{{0, 0.75f, 0}, {0.9f, 0.4f, 2.1f}}};
  Vector3 centerOfMass{0, 0.45f, 0.05f};   ///< kept low: the car leans but does not roll over
  Vector3 inertiaScale{1.3f, 1.0f, 1.7f};  ///< pitch, yaw, roll resistance over the box's own
  std::vector<VehicleWheel> wheels;        ///< left before right, front axle first

  float suspensionRest = 0.30f;  ///< spring length at rest, metres
  float suspensionTravel = 0.22f;
  float suspensionStiffness = 40.0f;  ///< per kilogram of body
  float tyreGrip = 2.4f;              ///< friction over load
  float antiRoll = 28.0f;             ///< anti-roll bar, newtons per metre per kilogram

  float engineTorque = 20000.0f;    ///< game units; see the top of this file
  float topSpeed = 100.0f;          ///< km/h
  float reverseTopSpeed = 30.0f;    ///< km/h
  float accelerationFactor = 1.0f;  ///< heavier models pull less per unit of torque
  int gearCount = 5;
  float brakeDeceleration = 15.0f;  ///< m/s² at full brake
  float maxSteerAngle = 34.0f;      ///< degrees, at walking pace
  float minSteerAngle = 2.2f;       ///< degrees, the least lock at any speed
  /// Sideways acceleration the steering aims for (m/s²): limits the lock as speed grows.
  float steerGrip = 16.0f;
  float steerSpeed = 4.0f;    ///< full lock per second of input
  float downforce = 0.0018f;  ///< per (m/s)² and kilogram
  float drag = 0.00035f;      ///< air drag per (m/s)² and kilogram

  float cameraDistance = 6.5f;  ///< chase camera: metres behind
  float cameraHeight = 2.3f;    ///< chase camera: metres above

  /// Four wheels at ±halfTrack, front at +frontZ, rear at -rearZ.
  static std::vector<VehicleWheel> FourWheels(float halfTrack, float frontZ, float rearZ,
                                              float radius);
};

/// What the driver asks for in one physics step.
struct VehicleInput {
  float throttle = 0.0f;  ///< 0 to 1
  float brake = 0.0f;     ///< 0 to 1; held at a standstill it reverses
  float steer = 0.0f;     ///< -1 (left) to 1 (right)
  bool handbrake = false;
};

/// Where a vehicle reads its driver when nothing overrides the input: the game supplies it
/// (its key and gamepad map); the engine knows no keys. The steering may add up several
/// devices beyond ±1: the vehicle adds its on-screen controls and then clamps the sum.
using VehicleInputSource = std::function<VehicleInput()>;

namespace physics {
class VehicleDrive;
}

/// The two on-screen control styles (the values the game stores and passes).
enum class MobileInputMode { TouchScreenButtons = 0, Gyro = 1, SteeringWheel = 2 };

struct ChaseCameraSettings {
  float distance = 6.5f;  ///< metres behind the vehicle
  float height = 2.3f;    ///< metres above it
};

/// The vehicle controller on every drivable vehicle object. Needs a Rigidbody on its object
/// (added with the tuning's mass and body boxes as BoxColliders when missing). Drives while
/// the component is enabled; disabled, it holds the brakes. A kinematic Rigidbody parks it.
///
/// Driver input, each physics step, first that applies: an override (autopilot, scripts),
/// else the driver input the game supplied plus the on-screen controls (vehicle_controls.h).
class VehiclePhysics final : public Component {
 public:
  VehiclePhysics();
  explicit VehiclePhysics(VehicleTuning tuning);
  ~VehiclePhysics() override;

  /// The model's data, read when the vehicle first drives (set before that).
  VehicleTuning tuning;
  ChaseCameraSettings chaseCamera;
  /// Wheel models turned and spun to match the wheels (same order as tuning.wheels).
  std::vector<Ref<Transform>> wheelVisuals;
  /// Shown while the brakes are on, hidden otherwise.
  std::vector<Ref<GameObject>> brakeLights;
  /// Shown while reversing.
  std::vector<Ref<GameObject>> reverseLights;
  /// The player's pedals and steering when nothing overrides them; empty: the on-screen
  /// controls alone.
  VehicleInputSource driverInput;

  // What the game does to the vehicle.
  /// The engine stops driving the wheels; the vehicle coasts (brakes and steering still work).
  void KillEngine();
  void StartEngine();
  bool engineRunning() const;
  /// Engine torque in the game's units (20000 to 25000; see the top of this file).
  void SetEngineTorque(float torque);
  float engineTorque() const;
  /// Top speed in km/h.
  void SetTopSpeed(float kmh);
  float topSpeed() const;
  /// The on-screen control style for every vehicle (0 buttons, 2 steering wheel; 1 tilt
  /// steering is read as buttons here). Other values are ignored.
  static void SetMobileInputMode(int mode);
  static MobileInputMode mobileInputMode();

  // State, for HUD, sound and tests.
  float speed() const;       ///< km/h, negative when rolling backwards
  int gear() const;          ///< 1..gearCount forward, -1 reverse, 0 standing
  float engineLoad() const;  ///< 0 idle to 1 at the shift point
  /// Revolutions per minute: idle standing, up to the redline at each shift-up point, falling
  /// at each shift up (from speed and gear).
  float engineRpm() const;
  /// 0 while every grounded wheel grips, towards 1 as the worst one slides.
  float wheelSlip() const;
  bool braking() const;
  bool reversing() const;
  int groundedWheels() const;
  /// The largest front-wheel angle at the current speed, radians (steering eases with speed).
  float steerLock() const;
  /// Distance between the front and rear axles, metres.
  float wheelbase() const;
  /// The drive's inner state as numbers (eased steering, gearbox and engine, each wheel's
  /// steering, spin, spring and grip), for a hash of a run's state; empty before it drives.
  std::vector<float> DriveState() const;
  /// The input used in the last physics step.
  const VehicleInput& lastInput() const { return lastInput_; }

  /// Replaces the player's input until cleared (autopilot, automation, replays).
  void SetInputOverride(const VehicleInput& input) { override_ = input; }
  void ClearInputOverride() { override_.reset(); }
  bool hasInputOverride() const { return override_.has_value(); }

  /// The enabled vehicle that was enabled last (the one the player drives), or null.
  static VehiclePhysics* current();

  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;
  void FixedUpdate() override;
  void LateUpdate() override;
  void OnDestroy() override;

 private:
  physics::VehicleDrive* Drive();
  VehicleInput PlayerInput() const;
  void ShowLights();

  std::unique_ptr<physics::VehicleDrive> drive_;
  std::optional<VehicleInput> override_;
  VehicleInput lastInput_;
  // Kept here so that calls before the first step are not lost.
  bool engineRunning_ = true;
  std::optional<float> torque_, topSpeed_;
  bool lightsBraking_ = false, lightsReversing_ = false, lightsShown_ = false;
};

/// Follows the current vehicle from behind and above, at its chase-camera settings. The
/// camera hangs on a spring arm from a point above the vehicle: when a wall or any solid
/// thing comes between them the arm shortens at once, and it grows back smoothly once clear.
class VehicleChaseCamera final : public Component {
 public:
  /// The vehicle to follow; empty: VehiclePhysics::current().
  Ref<VehiclePhysics> target;
  float smoothing = 6.0f;   ///< how quickly the camera catches up, per second
  float lookAhead = 8.0f;   ///< metres ahead of the vehicle the camera looks at
  float armRadius = 0.35f;  ///< the camera's own size against walls, metres
  float armRegrow = 6.0f;   ///< metres per second the arm lengthens again once clear
  /// The least share of the arm the camera keeps while it catches up (reversing towards it).
  float minArmShare = 0.6f;
  /// Puts the camera at its place behind the target now (after a spawn).
  void Snap();
  /// Shakes the view by up to `amplitude` metres, fading out over `seconds` of real time.
  void Shake(float amplitude, float seconds);
  bool shaking() const { return shakeLeft_ > 0; }
  /// The arm's length now, from the point above the vehicle to the camera.
  float armLength() const { return arm_; }
  void LateUpdate() override;

 private:
  Vector3 ShakeOffset();
  bool placed_ = false;
  Vector3 free_;  // where the camera would be with nothing in the way
  float arm_ = 0.0f;
  float shakeAmplitude_ = 0.0f, shakeTime_ = 0.0f, shakeLeft_ = 0.0f, shakeClock_ = 0.0f;
};

}  // namespace engine
