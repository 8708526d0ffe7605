/*
 * Ties a Rigidbody in the scene to a VehicleDrive, and a chase camera to the vehicle. Each
 * FixedUpdate asks Drive() for a drive that fits the present physics body, then feeds it the
 * override or the player's input; LateUpdate carries wheel poses and lights back to the scene.
 * Torque, top speed and engine state are also kept in the component, so they can be set before a
 * drive exists and outlive a rebuild. The current vehicle and the touch input mode are shared by
 * the whole program.
 */
#include "platform/vehicle_physics.h"

#include <algorithm>
#include <cmath>

#include "platform/clock.h"
#include "platform/log.h"
#include "platform/physics.h"
#include "platform/vehicle_controls.h"
#include "platform/vehicle_drive.h"

namespace engine {

namespace {
// The vehicle enabled last; empty once that one is disabled, even if others are still active.
Ref<VehiclePhysics> g_current;
MobileInputMode g_mode = MobileInputMode::TouchScreenButtons;
}  // namespace

// rearZ is a positive distance behind the origin, negated below. Left and right wheels of an axle
// must stay next to each other, because VehicleDrive::Stabilise applies its anti-roll force to the
// pairs 0-1 and 2-3.
std::vector<VehicleWheel> VehicleTuning::FourWheels(float halfTrack, float frontZ, float rearZ,
                                                    float radius) {
  return {{{-halfTrack, radius, frontZ}, radius, true, true},
          {{halfTrack, radius, frontZ}, radius, true, true},
          {{-halfTrack, radius, -rearZ}, radius, false, true},
          {{halfTrack, radius, -rearZ}, radius, false, true}};
}

VehiclePhysics::VehiclePhysics() : VehiclePhysics(VehicleTuning{}) {}

VehiclePhysics::VehiclePhysics(VehicleTuning t) : tuning(std::move(t)) {
  // The wheel list must not stay empty; these defaults give a wheelbase of 1.35 + 1.25 = 2.6.
  if (tuning.wheels.empty()) tuning.wheels = VehicleTuning::FourWheels(0.8f, 1.35f, 1.25f, 0.34f);
  // Copied once: the camera reads chaseCamera, so later changes to these tuning fields do not
  // reach it.
  chaseCamera.distance = tuning.cameraDistance;
  chaseCamera.height = tuning.cameraHeight;
  Expose("KillEngine", &VehiclePhysics::KillEngine);
  Expose("StartEngine", &VehiclePhysics::StartEngine);
  Expose("SetEngineTorque", &VehiclePhysics::SetEngineTorque);
  Expose("SetTopSpeed", &VehiclePhysics::SetTopSpeed);
}

VehiclePhysics::~VehiclePhysics() = default;

void VehiclePhysics::Awake() {
  GameObject& go = gameObject();
  Rigidbody* rb = go.GetComponent<Rigidbody>();
  if (!rb) rb = go.AddComponent<Rigidbody>();
  rb->SetMass(tuning.mass);
  rb->SetCenterOfMass(tuning.centerOfMass);
  rb->inertiaScale = tuning.inertiaScale;
  rb->continuous = true;  // nitro speed against thin walls
  rb->canSleep = false;
  // Colliders already on the object or its children take precedence; the tuning's boxes are only a
  // fallback.
  if (!go.GetComponentInChildren<Collider>(true)) {
    for (const auto& box : tuning.body) {
      auto* c = go.AddComponent<BoxCollider>();
      c->SetCenter(box.center);
      c->SetSize(box.halfExtents * 2.0f);
      c->friction = 0.4f;
    }
  }
}

void VehiclePhysics::OnEnable() { g_current = this; }

void VehiclePhysics::OnDisable() {
  // Another vehicle may have been enabled since and taken the slot, so only this vehicle's own
  // entry is cleared.
  if (g_current.Get() == this) g_current.Reset();
  // FixedUpdate stops with the component, so the last throttle is replaced here by brakes and
  // straight wheels.
  if (drive_) drive_->Hold(Time::fixedDeltaTime);
  ShowLights();
}

void VehiclePhysics::OnDestroy() {
  if (g_current.Get() == this) g_current.Reset();
  // This drive was built on the Rigidbody's body and does not own it: only the wheels are removed
  // from the physics world.
  drive_.reset();
}

// If A and then B are enabled and B is disabled, g_current is empty although A still drives; the
// search below then finds A. Its result is not stored, so the search repeats on each call until a
// vehicle is enabled again.
VehiclePhysics* VehiclePhysics::current() {
  if (VehiclePhysics* v = g_current.Get(); v && v->isActiveAndEnabled()) return v;
  if (!World::Current()) return nullptr;
  for (VehiclePhysics* v : FindObjectsOfType<VehiclePhysics>())
    if (v->enabled()) return v;
  return nullptr;
}

// Returns a drive that matches the Rigidbody's present body, or null while there is none. Call it
// before each step rather than keeping the pointer, since a rebuild destroys the old drive.
physics::VehicleDrive* VehiclePhysics::Drive() {
  PhysicsSystem* system = PhysicsSystem::Get();
  Rigidbody* rb = gameObject().GetComponent<Rigidbody>();
  if (!system || !rb) return nullptr;
  physics::BodyId id = system->BodyOf(*rb);
  if (!id) {
    drive_.reset();
    return nullptr;
  }
  if (drive_ && drive_->body() == id && system->world().IsValid(drive_->vehicle()))
    return drive_.get();
  // First drive, or the body was rebuilt (colliders changed): new wheels, same engine.
  drive_.reset();
  // The drive copies the tuning, so later edits to it take effect only at the next rebuild. Gear,
  // steering and shift timer start afresh; the values set through this component are put back
  // below.
  drive_ = std::make_unique<physics::VehicleDrive>(system->world(), id, tuning);
  if (torque_) drive_->SetEngineTorque(*torque_);
  if (topSpeed_) drive_->SetTopSpeed(*topSpeed_);
  if (!engineRunning_) drive_->KillEngine();
  return drive_.get();
}

void VehiclePhysics::FixedUpdate() {
  physics::VehicleDrive* d = Drive();
  if (!d) return;
  // An override replaces the player's input as a whole; the two are not mixed.
  lastInput_ = override_ ? *override_ : PlayerInput();
  d->FixedStep(lastInput_, Time::fixedDeltaTime);
}

// Starts from driverInput, if set, and lays the touch controls over it. Pedals overwrite with full
// value, while steering is summed: Left and Right together cancel out, and 0.5 from driverInput
// plus Right makes 1.5, clamped to 1 at the end.
VehicleInput VehiclePhysics::PlayerInput() const {
  VehicleInput in = driverInput ? driverInput() : VehicleInput{};
  float steer = in.steer;
  bool arrows = g_mode != MobileInputMode::SteeringWheel;
  for (VehicleTouchButton* b : VehicleTouchButton::All()) {
    if (!b->pressing || !b->isActiveAndEnabled()) continue;
    switch (b->role) {
      case VehicleControl::Gas:
        in.throttle = 1;
        break;
      case VehicleControl::Brake:
        in.brake = 1;
        break;
      case VehicleControl::Handbrake:
        in.handbrake = true;
        break;
      case VehicleControl::Left:
        if (arrows) steer -= 1;
        break;
      case VehicleControl::Right:
        if (arrows) steer += 1;
        break;
    }
  }
  if (!arrows)
    for (VehicleSteeringWheel* w : VehicleSteeringWheel::All())
      if (w->isActiveAndEnabled()) steer += w->steer();
  in.steer = std::clamp(steer, -1.0f, 1.0f);
  return in;
}

void VehiclePhysics::LateUpdate() {
  ShowLights();
  if (!drive_ || wheelVisuals.empty()) return;
  PhysicsSystem* system = PhysicsSystem::Get();
  if (!system) return;
  physics::World& world = system->world();
  Quaternion body = transform().rotation();
  // Visuals match physics wheels by index, so wheelVisuals must follow the order of tuning.wheels;
  // empty or surplus entries are skipped.
  for (size_t i = 0; i < wheelVisuals.size(); ++i) {
    Transform* w = wheelVisuals[i].Get();
    if (!w || int(i) >= world.WheelCount(drive_->vehicle())) continue;
    physics::WheelState s = world.Wheel(drive_->vehicle(), int(i));
    Quaternion steer = Quaternion::AngleAxis(s.steering * kRad2Deg, Vector3::Up());
    // The rolling angle is reduced to one turn before conversion: 7 rad becomes 0.717 rad, about
    // 41 degrees.
    Quaternion spin =
        Quaternion::AngleAxis(std::fmod(s.rotation, 2 * kPi) * kRad2Deg, Vector3::Right());
    // Read from right to left: roll about the axle, turn about the vertical, then follow the body.
    // Swapping steer and spin would make a steered wheel wobble as it rolls.
    w->SetPositionAndRotation(s.position, body * steer * spin);
  }
}

void VehiclePhysics::ShowLights() {
  bool brake = isActiveAndEnabled() && braking();
  bool reverse = isActiveAndEnabled() && reversing();
  // Touches the light objects only when a state changes; lightsShown_ forces the first pass, so
  // lights start out matching the vehicle.
  if (lightsShown_ && brake == lightsBraking_ && reverse == lightsReversing_) return;
  lightsShown_ = true;
  lightsBraking_ = brake;
  lightsReversing_ = reverse;
  for (auto& l : brakeLights)
    if (GameObject* go = l.Get()) go->SetActive(brake);
  for (auto& l : reverseLights)
    if (GameObject* go = l.Get()) go->SetActive(reverse);
}

void VehiclePhysics::KillEngine() {
  engineRunning_ = false;
  if (drive_) drive_->KillEngine();
}
void VehiclePhysics::StartEngine() {
  engineRunning_ = true;
  if (drive_) drive_->StartEngine();
}
bool VehiclePhysics::engineRunning() const { return engineRunning_; }

void VehiclePhysics::SetEngineTorque(float torque) {
  // NaN, infinite and negative values are ignored and the previous torque stays; zero is accepted.
  if (!std::isfinite(torque) || torque < 0) return;
  torque_ = torque;
  if (drive_) drive_->SetEngineTorque(torque);
}
float VehiclePhysics::engineTorque() const { return torque_ ? *torque_ : tuning.engineTorque; }

void VehiclePhysics::SetTopSpeed(float kmh) {
  if (!std::isfinite(kmh) || kmh < 0) return;
  topSpeed_ = kmh;
  if (drive_) drive_->SetTopSpeed(kmh);
}
float VehiclePhysics::topSpeed() const { return topSpeed_ ? *topSpeed_ : tuning.topSpeed; }

// Only the wheel mode hides the arrows, so mode 1 shows them like mode 0. The lists include
// inactive controls, which is what allows a hidden one to be shown again. Controls created after
// this call are not adjusted by it.
void VehiclePhysics::SetMobileInputMode(int mode) {
  if (mode < 0 || mode > 2) {
    Log::Warning("VehiclePhysics: unknown mobile input mode ", mode);
    return;
  }
  g_mode = static_cast<MobileInputMode>(mode);
  bool wheel = g_mode == MobileInputMode::SteeringWheel;
  for (VehicleTouchButton* b : VehicleTouchButton::All())
    if (b->role == VehicleControl::Left || b->role == VehicleControl::Right)
      b->gameObject().SetActive(!wheel);
  for (VehicleSteeringWheel* w : VehicleSteeringWheel::All()) w->gameObject().SetActive(wheel);
}
MobileInputMode VehiclePhysics::mobileInputMode() { return g_mode; }

float VehiclePhysics::speed() const { return drive_ ? drive_->SpeedKmh() : 0.0f; }
int VehiclePhysics::gear() const { return drive_ ? drive_->Gear() : 0; }
float VehiclePhysics::engineLoad() const { return drive_ ? drive_->EngineLoad() : 0.0f; }
float VehiclePhysics::engineRpm() const { return drive_ ? drive_->EngineRpm() : kEngineIdleRpm; }
float VehiclePhysics::wheelSlip() const { return drive_ ? drive_->WheelSlip() : 0.0f; }
bool VehiclePhysics::braking() const { return drive_ && drive_->Braking(); }
bool VehiclePhysics::reversing() const { return drive_ && drive_->Reversing(); }
float VehiclePhysics::steerLock() const {
  return drive_ ? drive_->SteerLock(drive_->Speed()) : tuning.maxSteerAngle * kDeg2Rad;
}
// Without a drive this measures from the foremost front wheel to the rearmost rear one, whereas
// the drive uses the average of each group. Both keep at least 1.
float VehiclePhysics::wheelbase() const {
  if (drive_) return drive_->Wheelbase();
  float front = 0, rear = 0;
  for (const VehicleWheel& w : tuning.wheels) {
    if (w.front)
      front = std::max(front, w.position.z);
    else
      rear = std::min(rear, w.position.z);
  }
  return std::max(1.0f, front - rear);
}
// The order is fixed: six drive values, then five per wheel, so four wheels give 26 floats. The
// result is empty without a drive and stops at six if the physics vehicle is no longer valid.
std::vector<float> VehiclePhysics::DriveState() const {
  std::vector<float> state;
  if (!drive_) return state;
  state = {drive_->SteerAmount(),
           drive_->ShiftTimer(),
           drive_->UpsideDownTime(),
           drive_->EngineLoad(),
           static_cast<float>(drive_->Gear()),
           drive_->Braking() ? 1.0f : 0.0f};
  PhysicsSystem* system = PhysicsSystem::Get();
  if (!system || !system->world().IsValid(drive_->vehicle())) return state;
  physics::World& world = system->world();
  for (int i = 0; i < world.WheelCount(drive_->vehicle()); ++i) {
    physics::WheelState s = world.Wheel(drive_->vehicle(), i);
    state.insert(state.end(),
                 {s.steering, s.rotation, s.suspensionLength, s.skid, s.grounded ? 1.0f : 0.0f});
  }
  return state;
}

int VehiclePhysics::groundedWheels() const { return drive_ ? drive_->GroundedWheels() : 0; }

// ---------------------------------------------------------------------------------------

void VehicleChaseCamera::Snap() { placed_ = false; }

void VehicleChaseCamera::Shake(float amplitude, float seconds) {
  // Written as negated comparisons so that NaN is rejected too. It also keeps shakeTime_ above
  // zero for the division in ShakeOffset.
  if (!(amplitude > 0) || !(seconds > 0)) return;
  shakeAmplitude_ = amplitude;
  shakeTime_ = shakeLeft_ = seconds;
}

Vector3 VehicleChaseCamera::ShakeOffset() {
  if (shakeLeft_ <= 0) return {};
  // Real time: the shake of a wreck plays on while the revive offer holds the clock.
  float dt = Time::unscaledDeltaTime;
  shakeLeft_ = std::max(0.0f, shakeLeft_ - dt);
  shakeClock_ += dt;
  // Fades linearly: amplitude 0.4 over 2 s is down to 0.1 when 0.5 s remain.
  float a = shakeAmplitude_ * shakeLeft_ / shakeTime_;
  float t = shakeClock_;
  return {a * std::sin(t * 47.0f), a * 0.7f * std::sin(t * 61.0f + 1.3f),
          a * 0.4f * std::sin(t * 37.0f + 2.1f)};
}

// Works with two states: free_ is the smoothed position that ignores walls, and arm_ is the
// distance from the focus actually used. Keeping them apart means a wall shortens the arm without
// disturbing the smoothing.
void VehicleChaseCamera::LateUpdate() {
  VehiclePhysics* v = target ? target.Get() : VehiclePhysics::current();
  if (!v) return;
  Transform& t = v->transform();
  Vector3 forward = t.forward();
  forward.y = 0;
  forward = forward.SqrMagnitude() > 1e-4f ? forward.Normalized() : Vector3::Forward();
  Vector3 focus = t.position() + Vector3{0, 1.0f, 0};
  Vector3 desired =
      t.position() - forward * v->chaseCamera.distance + Vector3{0, v->chaseCamera.height, 0};
  float wanted = (desired - focus).Magnitude();
  if (!placed_) {
    free_ = desired;
    arm_ = wanted;
  } else {
    // The exponential makes the smoothing independent of frame rate: two frames of 0.02 s close
    // the same share of a gap as one of 0.04 s.
    float k = 1.0f - std::exp(-smoothing * Time::deltaTime);
    free_ = Vector3::Lerp(free_, desired, k);
    // A vehicle reversing at speed runs towards its lagging camera: keep a part of the arm.
    Vector3 off = free_ - focus;
    float least = wanted * minArmShare;
    if (off.Magnitude() < least)
      free_ = focus + (off.SqrMagnitude() > 1e-6f ? off.Normalized() : desired - focus) * least;
  }
  placed_ = true;

  Vector3 off = free_ - focus;
  float length = off.Magnitude();
  Vector3 dir = length > 1e-4f ? off / length : Vector3::Up();
  // The arm lengthens only at armRegrow per second, so the camera eases back after a wall, while
  // the ray below can shorten it at once.
  arm_ = std::min(length, arm_ + armRegrow * Time::deltaTime);
  // A ray with the camera's size kept off the wall: a sphere swept through a road mesh's
  // triangles every frame costs a good part of a frame.
  RaycastHit hit;
  // The vehicle's own body is passed to be left out, as the ray starts inside or near it. With
  // length 6 and armRadius 0.3 the ray runs 6.3, and a wall at 4 leaves an arm of 3.7.
  if (Physics::Raycast(focus, dir, hit, length + armRadius,
                       v->gameObject().GetComponent<Rigidbody>()))
    arm_ = std::min(arm_, hit.distance - armRadius);
  // A wall nearer than armRadius gives a negative arm, which would put the camera on the other
  // side of the focus.
  arm_ = std::max(arm_, 0.0f);
  // The shake is added only to the final position, never to free_, so it does not build up in the
  // smoothing.
  transform().SetPosition(focus + dir * arm_ + ShakeOffset());
  transform().LookAt(focus + forward * lookAhead);
}

}  // namespace engine
