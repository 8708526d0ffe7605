#include "driving/autopilot.h"

#include <algorithm>
#include <cmath>

#include "platform/clock.h"
#include "platform/physics.h"

using engine::Vector3;
using engine::VehicleInput;

namespace {

Vector3 Flat(Vector3 v) { return {v.x, 0, v.z}; }

// How far ahead the steering aims: further at speed, so the line stays smooth.
float LookAhead(float speed) { return std::clamp(5.0f + speed * 0.45f, 6.0f, 28.0f); }

constexpr float kPlanDistance = 140.0f;  // metres of line the speed control looks at

}  // namespace

void Autopilot::SetRoute(const AutopilotRoute& route) { SetWaypoints(route.WorldWaypoints()); }

void Autopilot::SetWaypoints(std::vector<AutopilotWaypoint> points) {
  waypoints = std::move(points);
  index_ = 0;
  reachedEnd_ = false;
  stuckTime_ = reverseTime_ = 0;
}

const AutopilotWaypoint* Autopilot::At(int i) const {
  int n = int(waypoints.size());
  if (n == 0 || i < 0) return nullptr;
  if (loop) return &waypoints[size_t(i % n)];
  return i < n ? &waypoints[size_t(i)] : nullptr;
}

void Autopilot::Advance(Vector3 position) {
  int n = int(waypoints.size());
  if (n == 0) return;
  index_ = std::clamp(index_, 0, n - 1);
  // Walk on while the line comes nearer: the first closest point, not the closest of all,
  // so a later stretch of road that passes close by is never mistaken for this one.
  int best = index_;
  float bestDist = Flat(waypoints[size_t(index_)].position - position).SqrMagnitude();
  for (int j = index_ + 1, worse = 0; j < index_ + 30 && At(j) && worse < 3; ++j) {
    float d = Flat(At(j)->position - position).SqrMagnitude();
    if (d < bestDist) {
      bestDist = d;
      best = j;
      worse = 0;
    } else {
      ++worse;
    }
  }
  if (const AutopilotWaypoint* next = At(best + 1)) {
    Vector3 a = At(best)->position, b = next->position;
    if (Vector3::Dot(Flat(position - a), Flat(b - a)) > Flat(b - a).SqrMagnitude()) ++best;
  }
  index_ = loop ? best % n : std::min(best, n - 1);
  if (!loop && index_ == n - 1 && n >= 2) {
    Vector3 a = waypoints[size_t(n - 2)].position, b = waypoints[size_t(n - 1)].position;
    if (Vector3::Dot(Flat(position - b), Flat(b - a)) > 0) reachedEnd_ = true;
  }
}

Vector3 Autopilot::PointAhead(Vector3 from, float distance) const {
  int n = int(waypoints.size());
  Vector3 at = waypoints[size_t(index_)].position;
  // Start from the vehicle's projection on the current segment.
  if (const AutopilotWaypoint* next = At(index_ + 1)) {
    Vector3 a = at, b = next->position;
    Vector3 ab = Flat(b - a);
    float len2 = ab.SqrMagnitude();
    float t = len2 > 1e-6f ? std::clamp(Vector3::Dot(Flat(from - a), ab) / len2, 0.0f, 1.0f) : 0;
    at = a + (b - a) * t;
  }
  float left = distance;
  for (int j = index_ + 1; At(j) && j < index_ + 1 + n; ++j) {
    Vector3 next = At(j)->position;
    float seg = Flat(next - at).Magnitude();
    if (seg >= left) return at + (next - at) * (left / std::max(seg, 1e-6f));
    left -= seg;
    at = next;
  }
  // Past the end: carry on along the last direction (the run-out beyond the finish).
  Vector3 dir = n >= 2 ? Flat(waypoints[size_t(n - 1)].position - waypoints[size_t(n - 2)].position)
                       : Vector3::Forward();
  return at + dir.Normalized() * left;
}

float Autopilot::TargetSpeed(float topSpeed, float speed) const {
  float allowed = topSpeed;
  // Plan from where the vehicle will be a moment from now: brakes take time to bite.
  float travelled = -std::fabs(speed) * 0.3f;
  int n = int(waypoints.size());
  for (int j = index_; At(j) && j < index_ + n && travelled < kPlanDistance; ++j) {
    if (j > index_) travelled += Flat(At(j)->position - At(j - 1)->position).Magnitude();
    float s = At(j)->speed > 0 ? At(j)->speed * speedScale : topSpeed;
    // Arrive at each slower point at its speed, braking at `braking` from here.
    allowed = std::min(allowed, std::sqrt(s * s + 2.0f * braking * std::max(0.0f, travelled)));
  }
  return allowed;
}

VehicleInput Autopilot::Decide(Vector3 position, Vector3 forward, float speed, float topSpeed,
                               float wheelbase, float steerLock, float dt) {
  VehicleInput in;
  if (waypoints.empty()) return in;
  Advance(position);

  Vector3 target = PointAhead(position, LookAhead(std::fabs(speed)));
  Vector3 to = Flat(target - position);
  Vector3 fwd = Flat(forward);
  float alpha = engine::mathf::WrapAngle((std::atan2(to.x, to.z) - std::atan2(fwd.x, fwd.z)) *
                                         engine::kRad2Deg) *
                engine::kDeg2Rad;
  float dist = std::max(to.Magnitude(), 1.0f);
  float wheelAngle = std::atan(2.0f * std::sin(alpha) / dist * wheelbase);
  in.steer = std::clamp(wheelAngle / std::max(steerLock, 1e-3f), -1.0f, 1.0f);

  float want = TargetSpeed(topSpeed, speed);
  float error = want - speed;
  if (error > 0) {
    in.throttle = std::clamp(0.35f + error * 0.25f, 0.0f, 1.0f);
  } else if (error > -0.8f) {
    in.throttle = 0.15f;
  } else {
    in.brake = std::clamp(-error * 0.5f, 0.2f, 1.0f);
  }

  // Pinned against something: back off for a moment with the wheels the other way.
  if (reverseTime_ > 0) {
    reverseTime_ -= dt;
    return {0, 1, -in.steer, false};
  }
  if (in.throttle > 0.3f && std::fabs(speed) < 0.8f) {
    stuckTime_ += dt;
    if (stuckTime_ > 2.5f) {
      stuckTime_ = 0;
      reverseTime_ = 1.5f;
    }
  } else {
    stuckTime_ = 0;
  }
  return in;
}

void Autopilot::FixedUpdate() {
  auto* vehicle = gameObject().GetComponent<engine::VehiclePhysics>();
  if (!vehicle || waypoints.empty()) return;
  auto* rb = gameObject().GetComponent<engine::Rigidbody>();
  if ((rb && rb->isKinematic()) || !vehicle->engineRunning()) {
    // Not released yet, or the run is over: nothing to drive.
    stuckTime_ = reverseTime_ = 0;
    vehicle->SetInputOverride({});
    return;
  }
  engine::Transform& t = transform();
  VehicleInput in =
      Decide(t.position(), t.forward(), vehicle->speed() / 3.6f, vehicle->topSpeed() / 3.6f,
             vehicle->wheelbase(), vehicle->steerLock(), engine::Time::fixedDeltaTime);
  vehicle->SetInputOverride(in);
}

void Autopilot::OnDisable() {
  if (auto* vehicle = gameObject().GetComponent<engine::VehiclePhysics>())
    vehicle->ClearInputOverride();
}
