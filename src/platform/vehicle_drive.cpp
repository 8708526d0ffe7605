#include "platform/vehicle_drive.h"

#include <algorithm>
#include <cmath>

namespace engine::physics {

namespace {

constexpr float kShiftTime = 0.15f;
constexpr float kTopGearPull = 0.45f;  // top gear pulls this fraction of first gear
constexpr float kReverseAcceleration = 4.5f;

float GearPull(int gear, int count) {
  if (count <= 1) return 1.0f;
  return std::pow(kTopGearPull, float(gear - 1) / float(count - 1));
}

// Fraction of the top speed at which `gear` shifts up.
float ShiftUpPoint(int gear, int count) { return 0.95f * float(gear) / float(count); }

}  // namespace

BodyDesc VehicleDrive::ChassisDesc(const VehicleTuning& tuning, Vector3 position,
                                   Quaternion rotation) {
  BodyDesc desc;
  desc.type = BodyType::Dynamic;
  desc.mass = tuning.mass;
  desc.position = position;
  desc.rotation = rotation;
  for (const auto& box : tuning.body)
    desc.shapes.push_back(Shape::Box(box.halfExtents, box.center));
  desc.centerOfMass = tuning.centerOfMass;
  desc.inertiaScale = tuning.inertiaScale;
  desc.continuous = true;
  desc.canSleep = false;
  desc.friction = 0.4f;
  desc.angularDamping = 0.1f;
  return desc;
}

VehicleDrive::VehicleDrive(World& world, const VehicleTuning& tuning, Vector3 position,
                           Quaternion rotation, uint64_t userData, bool kinematic)
    : world_(world),
      tuning_(tuning),
      engineTorque_(tuning.engineTorque),
      topSpeed_(tuning.topSpeed),
      ownsBody_(true) {
  BodyDesc desc = ChassisDesc(tuning, position, rotation);
  if (kinematic) desc.type = BodyType::Kinematic;
  desc.userData = userData;
  body_ = world_.CreateBody(desc);
  AddWheels();
}

VehicleDrive::VehicleDrive(World& world, BodyId chassis, const VehicleTuning& tuning)
    : world_(world),
      tuning_(tuning),
      body_(chassis),
      engineTorque_(tuning.engineTorque),
      topSpeed_(tuning.topSpeed) {
  AddWheels();
}

void VehicleDrive::AddWheels() {
  // The swept sphere sits at the centre of mass: kept well clear of the road so that a ramp
  // ahead or a crest under the body never reads as a wall, yet large enough to stop the
  // body at a wall it drives into at nitro speed.
  float ccd = std::clamp(0.4f * tuning_.centerOfMass.y, 0.05f, 0.3f);
  world_.SetContinuous(body_, ccd, ccd);

  // The spring sits at its loaded length when the body rests at `position`.
  float sag = 9.81f / (std::max<size_t>(tuning_.wheels.size(), 1) * tuning_.suspensionStiffness);
  std::vector<WheelDesc> wheels;
  float frontZ = 0, rearZ = 0;
  int fronts = 0, rears = 0;
  for (const VehicleWheel& w : tuning_.wheels) {
    WheelDesc d;
    d.connection = w.position + Vector3{0, tuning_.suspensionRest - sag, 0};
    d.radius = w.radius;
    d.suspensionRest = tuning_.suspensionRest;
    d.suspensionTravel = tuning_.suspensionTravel;
    d.stiffness = tuning_.suspensionStiffness;
    float critical = 2.0f * std::sqrt(tuning_.suspensionStiffness);
    d.dampingCompression = 0.35f * critical;
    d.dampingRelaxation = 0.5f * critical;
    d.frictionSlip = tuning_.tyreGrip;
    d.rollInfluence = 0.05f;
    d.front = w.front;
    wheels.push_back(d);
    if (w.front) {
      frontZ += w.position.z;
      ++fronts;
    } else {
      rearZ += w.position.z;
      ++rears;
    }
  }
  if (fronts && rears) wheelbase_ = std::max(1.0f, frontZ / fronts - rearZ / rears);
  vehicle_ = world_.CreateVehicle(body_, wheels);
}

VehicleDrive::~VehicleDrive() {
  if (ownsBody_)
    world_.DestroyBody(body_);
  else
    world_.DestroyVehicle(vehicle_);
}

float VehicleDrive::Speed() const {
  Vector3 forward = world_.Rotation(body_) * Vector3::Forward();
  return Vector3::Dot(world_.LinearVelocity(body_), forward);
}

int VehicleDrive::GroundedWheels() const {
  int n = 0;
  for (int i = 0; i < world_.WheelCount(vehicle_); ++i)
    if (world_.Wheel(vehicle_, i).grounded) ++n;
  return n;
}

float VehicleDrive::EngineRpm() const {
  if (!world_.IsValid(vehicle_)) return kEngineIdleRpm;
  float kmh = std::fabs(SpeedKmh());
  float ratio;  // the speed's share of the gear's top, where the revs reach the redline
  if (gear_ < 0) {
    ratio = kmh / std::max(1.0f, tuning_.reverseTopSpeed) * 0.7f;
  } else if (gear_ == 0) {
    return kEngineIdleRpm;
  } else {
    int count = std::max(1, tuning_.gearCount);
    float high = gear_ < count ? ShiftUpPoint(gear_, count) : 1.0f;
    ratio = kmh / std::max(1.0f, topSpeed_) / high;
  }
  return std::clamp(kEngineRedlineRpm * ratio, kEngineIdleRpm, kEngineRedlineRpm);
}

float VehicleDrive::WheelSlip() const {
  // Two signs of a tyre sliding: the friction model capping the wheel's grip (its skid
  // information), and the ground moving sideways under the wheel (a drift, a spin).
  constexpr float kSideGrip = 1.0f;   // m/s of creep that is still grip
  constexpr float kSideSlide = 5.0f;  // m/s more that is a full slide
  float slip = 0.0f;
  for (int i = 0; i < world_.WheelCount(vehicle_); ++i) {
    WheelState w = world_.Wheel(vehicle_, i);
    if (!w.grounded) continue;
    slip = std::max(slip, 1.0f - std::clamp(w.skid, 0.0f, 1.0f));
    Vector3 ground = world_.PointVelocity(body_, w.contactPoint);
    float sliding = std::fabs(Vector3::Dot(ground, w.orientation * Vector3::Right()));
    // A wheel the handbrake holds does not turn: it slides at the whole speed along it.
    if (i < 32 && (heldWheels_ >> i) & 1u) {
      Quaternion heading = world_.Rotation(body_);
      sliding = std::max(sliding, std::fabs(Vector3::Dot(ground, heading * Vector3::Forward())));
    }
    slip = std::max(slip, std::clamp((sliding - kSideGrip) / kSideSlide, 0.0f, 1.0f));
  }
  return slip;
}

void VehicleDrive::Place(Vector3 position, Quaternion rotation) {
  world_.SetPose(body_, position, rotation);
  world_.SetLinearVelocity(body_, {});
  world_.SetAngularVelocity(body_, {});
  gear_ = 0;
  steer_ = 0;
}

float VehicleDrive::SteerLock(float speed) const {
  float v = std::max(std::fabs(speed), 1.0f);
  return std::clamp(tuning_.steerGrip * wheelbase_ / (v * v), tuning_.minSteerAngle * kDeg2Rad,
                    tuning_.maxSteerAngle * kDeg2Rad);
}

void VehicleDrive::Hold(float dt) {
  heldWheels_ = 0;
  int wheels = world_.WheelCount(vehicle_);
  float brake = tuning_.mass * dt * tuning_.brakeDeceleration / std::max(wheels, 1);
  for (int i = 0; i < wheels; ++i) world_.SetWheelControl(vehicle_, i, 0, brake, 0);
  braking_ = false;
  steer_ = 0;
}

void VehicleDrive::SelectGear(float speed, float top, float dt) {
  int count = std::max(1, tuning_.gearCount);
  if (gear_ <= 0) gear_ = 1;
  float fraction = top > 0.1f ? std::fabs(speed) / top : 0.0f;
  int before = gear_;
  while (gear_ < count && fraction > ShiftUpPoint(gear_, count)) ++gear_;
  while (gear_ > 1 && fraction < ShiftUpPoint(gear_ - 1, count) - 0.06f) --gear_;
  if (gear_ != before) shiftTimer_ = kShiftTime;
  shiftTimer_ = std::max(0.0f, shiftTimer_ - dt);
  float low = gear_ > 1 ? ShiftUpPoint(gear_ - 1, count) : 0.0f;
  float high = gear_ < count ? ShiftUpPoint(gear_, count) : 1.0f;
  rpm01_ = std::clamp((fraction - low) / std::max(0.01f, high - low), 0.0f, 1.0f);
}

float VehicleDrive::DriveForce(float speed, float throttle, float reverse) const {
  float mass = tuning_.mass;
  if (reverse > 0) {
    float top = tuning_.reverseTopSpeed / 3.6f;
    float fade = std::clamp((top + speed) / (0.2f * top), 0.0f, 1.0f);
    return -mass * kReverseAcceleration * reverse * fade;
  }
  if (throttle <= 0) return 0.0f;
  float top = topSpeed_ / 3.6f;
  float fade = std::clamp((top - speed) / (0.08f * top), 0.0f, 1.0f);
  float firstGear = engineTorque_ / 2500.0f * tuning_.accelerationFactor;
  float pull = GearPull(std::max(1, gear_), std::max(1, tuning_.gearCount));
  float shifting = shiftTimer_ > 0 ? 0.35f : 1.0f;
  return mass * firstGear * pull * shifting * throttle * fade;
}

void VehicleDrive::FixedStep(const VehicleInput& input, float dt) {
  if (!world_.IsValid(vehicle_) || world_.IsKinematic(body_)) return;
  float v = Speed();
  float throttle = std::clamp(input.throttle, 0.0f, 1.0f);
  float brake = std::clamp(input.brake, 0.0f, 1.0f);
  float reverse = 0.0f;
  if (!engineRunning_) {
    throttle = 0.0f;
  } else {
    // Gas while rolling backwards brakes first; the brake pedal at a standstill reverses.
    if (v < -0.5f && throttle > 0) {
      brake = std::max(brake, throttle);
      throttle = 0.0f;
    } else if (brake > 0 && throttle <= 0 && v < 0.8f) {
      reverse = brake;
      brake = 0.0f;
    }
  }

  float top = topSpeed_ / 3.6f;
  if (reverse > 0) {
    gear_ = -1;
  } else if (throttle <= 0 && std::fabs(v) < 0.3f) {
    gear_ = 0;
    rpm01_ = 0;
  } else {
    SelectGear(v, top, dt);
  }

  float force = DriveForce(v, throttle, reverse);
  int wheels = world_.WheelCount(vehicle_);
  int driven = 0;
  for (const VehicleWheel& w : tuning_.wheels) driven += w.driven ? 1 : 0;
  driven = std::max(driven, 1);
  float perWheelStep = tuning_.mass * dt / std::max(wheels, 1);

  float brakeImpulse = perWheelStep * tuning_.brakeDeceleration * brake;
  if (throttle <= 0 && reverse <= 0 && brake <= 0)
    brakeImpulse = perWheelStep * (engineRunning_ ? 0.9f : 0.35f);  // engine braking, rolling
  if (engineRunning_ && v > top * 1.03f) brakeImpulse += perWheelStep * 3.0f;  // governor
  braking_ = brake > 0.05f;
  heldWheels_ = 0;

  float target = std::clamp(input.steer, -1.0f, 1.0f);
  bool centring = target * steer_ < 0 || std::fabs(target) < std::fabs(steer_);
  steer_ = mathf::MoveTowards(steer_, target, tuning_.steerSpeed * (centring ? 1.6f : 1.0f) * dt);
  float angle = steer_ * SteerLock(v);

  for (int i = 0; i < wheels && i < int(tuning_.wheels.size()); ++i) {
    const VehicleWheel& w = tuning_.wheels[i];
    float wheelForce = w.driven ? force / driven : 0.0f;
    float wheelBrake = brakeImpulse;
    if (input.handbrake && !w.front) wheelBrake = perWheelStep * tuning_.brakeDeceleration * 1.5f;
    if (wheelBrake > 0 && brake > 0) wheelForce = 0.0f;
    if (input.handbrake && !w.front && wheelForce == 0 && i < 32) heldWheels_ |= 1u << i;
    world_.SetWheelControl(vehicle_, i, wheelForce, wheelForce != 0 ? 0 : wheelBrake,
                           w.front ? angle : 0.0f);
  }

  int grounded = GroundedWheels();
  Stabilise(dt, grounded);
}

void VehicleDrive::Stabilise(float dt, int grounded) {
  Quaternion rot = world_.Rotation(body_);
  Vector3 up = rot * Vector3::Up();
  Vector3 vel = world_.LinearVelocity(body_);
  float mass = tuning_.mass;

  // Anti-roll bars: each axle pair shares its load so the body leans less in turns.
  int wheels = world_.WheelCount(vehicle_);
  for (int i = 0; i + 1 < wheels; i += 2) {
    WheelState l = world_.Wheel(vehicle_, i), r = world_.Wheel(vehicle_, i + 1);
    if (!l.grounded || !r.grounded) continue;
    float f = tuning_.antiRoll * mass * (l.compression - r.compression);
    Vector3 hl = l.position, hr = r.position;
    world_.ApplyForce(body_, up * f, hl);
    world_.ApplyForce(body_, up * -f, hr);
  }

  float speed2 = vel.SqrMagnitude();
  world_.ApplyCentralForce(body_, vel * (-std::sqrt(speed2) * tuning_.drag * mass));
  if (grounded >= 2) world_.ApplyCentralForce(body_, up * (-tuning_.downforce * mass * speed2));

  // In the air and on two wheels, bring the body back level rather than let it tumble.
  Vector3 w = world_.AngularVelocity(body_);
  Vector3 tilt = Vector3::Cross(up, Vector3::Up());
  if (grounded == 0) {
    Vector3 yaw = up * Vector3::Dot(w, up);
    w = yaw + (w - yaw) * std::max(0.0f, 1.0f - 2.0f * dt) + tilt * (2.5f * dt);
    world_.SetAngularVelocity(body_, w);
  } else if (grounded <= wheels / 2 && up.y < 0.9f) {
    world_.SetAngularVelocity(body_, w + tilt * (5.0f * dt));
  }

  // Lying on its roof or side and stopped: put it back on its wheels.
  if (up.y < 0.3f && vel.Magnitude() < 2.0f)
    upsideDownTime_ += dt;
  else
    upsideDownTime_ = 0.0f;
  if (upsideDownTime_ > 1.5f) {
    Vector3 fwd = rot * Vector3::Forward();
    fwd.y = 0;
    if (fwd.SqrMagnitude() < 1e-4f) fwd = Vector3::Forward();
    Place(world_.Position(body_) + Vector3{0, 1.0f, 0}, Quaternion::LookRotation(fwd.Normalized()));
    upsideDownTime_ = 0.0f;
  }
}

}  // namespace engine::physics
