#pragma once
// Drives a vehicle along a list of waypoints: pure-pursuit steering towards a point ahead on
// the line, and speed control that holds each waypoint's speed and brakes early enough for
// slower ones ahead. Sits on the vehicle's object and feeds its VehiclePhysics through the
// input override; removing or disabling it hands the vehicle back to the player.

#include <vector>

#include "driving/autopilot_route.h"
#include "platform/scene.h"
#include "platform/vehicle_physics.h"

class Autopilot : public engine::Component {
 public:
  /// World-space waypoints, in driving order.
  std::vector<AutopilotWaypoint> waypoints;
  /// Takes the route's waypoints (world space) and starts from its beginning.
  void SetRoute(const AutopilotRoute& route);
  void SetWaypoints(std::vector<AutopilotWaypoint> points);

  float speedScale = 1.0f;  ///< scales every waypoint speed
  /// The route is a closed circuit: after the last waypoint comes the first again.
  bool loop = false;
  float braking = 5.5f;  ///< m/s² it plans to brake at for slower points ahead
  /// Index of the waypoint the vehicle is nearest to along the line.
  int progress() const { return index_; }
  /// Past the last waypoint.
  bool reachedEnd() const { return reachedEnd_; }

  /// The input for a vehicle at `position` heading `forward` at `speed` m/s: exposed so the
  /// driving line can be checked without a world.
  engine::VehicleInput Decide(engine::Vector3 position, engine::Vector3 forward, float speed,
                              float topSpeed, float wheelbase, float steerLock, float dt);

  void FixedUpdate() override;
  void OnDisable() override;

 private:
  engine::Vector3 PointAhead(engine::Vector3 from, float distance) const;
  /// Waypoint `i` counted on from the current one (wrapping on a loop); null past the end.
  const AutopilotWaypoint* At(int i) const;
  float TargetSpeed(float topSpeed, float speed) const;
  void Advance(engine::Vector3 position);

  int index_ = 0;
  bool reachedEnd_ = false;
  float stuckTime_ = 0.0f;
  float reverseTime_ = 0.0f;
};
