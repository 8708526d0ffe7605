/*
 * Watches the vehicle each frame and puts it back on the road when the driver asks. Track times
 * how long it lies over or pushes without moving, sets stuck_ through SetStuck, and gathers poses
 * from good driving in safePoints_, oldest first. ResetToSafePoint works only while stuck_ is set:
 * it moves the vehicle to one of those poses, or to the spawn point, and clears the timers.
 * TurnOver stands apart from this and puts the vehicle on its roof.
 */
#include "driving/stuck_vehicle_reset.h"

#include <cmath>

#include "driving/drive_feedback.h"
#include "driving/game_master.h"
#include "driving/player_input_map.h"
#include "driving/replay_recorder.h"
#include "platform/clock.h"
#include "platform/log.h"
#include "platform/physics.h"
#include "platform/vehicle_physics.h"

namespace {

// Keeps only the heading of a rotation, without pitch or roll. A vehicle pointing straight up or
// down has almost no heading left, so world forward stands in and no near-zero vector is
// normalized.
engine::Quaternion Level(engine::Quaternion rotation) {
  engine::Vector3 forward = rotation * engine::Vector3::Forward();
  forward.y = 0;
  if (forward.SqrMagnitude() < 1e-4f) forward = engine::Vector3::Forward();
  return engine::Quaternion::LookRotation(forward.Normalized());
}

}  // namespace

StuckVehicleReset::StuckVehicleReset() {
  Expose("ResetToSafePoint", &StuckVehicleReset::ResetToSafePoint);
  Expose("TurnOver", &StuckVehicleReset::TurnOver);
}

bool StuckVehicleReset::Wrecked() const {
  const GameMaster* run = GameMaster::instance.Get();
  return run && (run->isFail || run->isLevelComplete);
}

bool StuckVehicleReset::OnSafeGround() const {
  auto* body = gameObject().GetComponent<engine::Rigidbody>();
  engine::RaycastHit hit;
  // The cast starts 0.5 above the origin and travels 1.5 along the vehicle's own down, so it looks
  // about 1.0 below the origin.
  if (!engine::Physics::SphereCast(transform().position() + transform().up() * 0.5f, 0.1f,
                                   -transform().up(), hit, 1.5f, body))
    return false;
  // Ground tagged gameover does not count as a place to come back to.
  return hit.collider && !hit.collider->gameObject().CompareTag("gameover");
}

void StuckVehicleReset::Track(float dt) {
  auto* vehicle = gameObject().GetComponent<engine::VehiclePhysics>();
  // Timers and hint are dropped, but safePoints_ is kept, so the points are still there if the run
  // goes on after a revive.
  if (!vehicle || !vehicle->isActiveAndEnabled() || Wrecked()) {
    stillTime_ = overTime_ = 0.0f;
    blocked_ = false;
    SetStuck(false);
    return;
  }
  float up = transform().up().y;
  float speed = std::fabs(vehicle->speed());
  // up is 1 when upright, 0 on its side and -1 on the roof. One frame at or above the limit starts
  // the count again from zero.
  overTime_ = up < kTurnedOverUp ? overTime_ + dt : 0.0f;
  bool pushing = vehicle->lastInput().throttle > 0.5f && speed < kStillKmh;
  stillTime_ = pushing ? stillTime_ + dt : 0.0f;
  // Held against something: stuck until it gets going again, throttle or not, so that the
  // hint stays while the player reads it.
  if (stillTime_ >= kStillSeconds) blocked_ = true;
  if (speed >= kFreeKmh) blocked_ = false;
  SetStuck(overTime_ >= kTurnedOverSeconds || blocked_);

  sampleTime_ += dt;
  // sampleTime_ goes back to zero only when a point is stored. Once the interval has passed, each
  // frame is tried until the vehicle is upright, fast enough and on good ground.
  if (sampleTime_ < kSampleSeconds) return;
  if (up > kSafeUp && speed >= kSafeKmh && vehicle->groundedWheels() >= 3 && OnSafeGround()) {
    sampleTime_ = 0.0f;
    safePoints_.push_back({transform().position(), Level(transform().rotation())});
    if (safePoints_.size() > kSamples) safePoints_.pop_front();
  }
}

void StuckVehicleReset::SetStuck(bool stuck) {
  // Track calls this each frame; the feedback hears of changes only.
  if (stuck == stuck_) return;
  stuck_ = stuck;
  if (DriveFeedback* feedback = DriveFeedback::Find()) feedback->ShowResetHint(stuck);
}

void StuckVehicleReset::Update() {
  Track(engine::Time::deltaTime);
  // Not from under the pause screen, which holds the clock.
  if (stuck_ && engine::Time::timeScale > 0 && player_input_map::ResetPressed()) ResetToSafePoint();
}

void StuckVehicleReset::OnDisable() { SetStuck(false); }

void StuckVehicleReset::ResetToSafePoint() {
  if (!stuck_) return;
  // Noted after the check above, so a call that does nothing leaves no event in the recording.
  replay::Note(replay::EventKind::Reset);
  engine::Vector3 here = transform().position();
  // Used when there is neither a safe point nor a spawn point: the vehicle is levelled one unit
  // above where it is.
  SafePoint to{here + engine::Vector3(0, 1.0f, 0), Level(transform().rotation())};
  if (!safePoints_.empty()) {
    size_t pick = 0;
    // Goes from the newest point to the oldest and takes the first one at least kSetBack away,
    // height ignored. If kSetBack were 10, points 30, 18 and 4 away would give index 1. When none
    // is far enough, pick stays 0, the oldest.
    for (size_t i = safePoints_.size(); i-- > 0;) {
      engine::Vector3 d = safePoints_[i].position - here;
      if (engine::Vector3(d.x, 0, d.z).Magnitude() >= kSetBack) {
        pick = i;
        break;
      }
    }
    to = safePoints_[pick];
    // The way from there to the spot it was stuck at is not to be returned to.
    safePoints_.resize(pick + 1);
  } else if (const GameMaster* run = GameMaster::instance.Get(); run && run->SpawnPoint) {
    to = {run->SpawnPoint->position(), run->SpawnPoint->rotation()};
  }
  auto* body = gameObject().GetComponent<engine::Rigidbody>();
  // Kinematic while it moves, so the simulation starts again from the new pose.
  if (body) body->SetKinematic(true);
  // The small lift keeps the wheels from starting inside the ground.
  transform().SetPositionAndRotation(to.position + engine::Vector3(0, 0.3f, 0), to.rotation);
  if (body) {
    body->SetKinematic(false);
    // Cleared so that the vehicle does not carry its old motion into the new place.
    body->SetVelocity({});
    body->SetAngularVelocity({});
  }
  if (auto* camera = engine::FindObjectOfType<engine::VehicleChaseCamera>()) camera->Snap();
  // Clearing sampleTime_ too makes the next safe point wait a full interval after the reset.
  stillTime_ = overTime_ = sampleTime_ = 0.0f;
  blocked_ = false;
  SetStuck(false);
  engine::Log::Info("reset: back on the road at ", to.position.x, " ", to.position.y, " ",
                    to.position.z);
}

void StuckVehicleReset::TurnOver() {
  auto* body = gameObject().GetComponent<engine::Rigidbody>();
  if (body) body->SetKinematic(true);
  // Multiplying on the right rolls the vehicle about its own forward axis, so an upright one ends
  // on its roof with the same heading. The lift of 1.5 below gives it room above the ground.
  engine::Quaternion roof =
      transform().rotation() * engine::Quaternion::AngleAxis(180.0f, engine::Vector3::Forward());
  transform().SetPositionAndRotation(transform().position() + engine::Vector3(0, 1.5f, 0), roof);
  if (body) {
    body->SetKinematic(false);
    body->SetVelocity({});
    body->SetAngularVelocity({});
  }
}
