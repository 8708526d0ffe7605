#pragma once
// The clean line through a track that the autopilot follows: the track builder puts one on
// each track (and the free-roam map). Points are in this object's own frame, so the route
// moves with its track.

#include <vector>

#include "platform/math.h"
#include "platform/scene.h"

struct AutopilotWaypoint {
  engine::Vector3 position;
  float speed = 0;  ///< m/s to hold through this point; 0: as fast as the vehicle goes
};

class AutopilotRoute : public engine::Component {
 public:
  std::vector<AutopilotWaypoint> waypoints;
  /// The waypoints in world space.
  std::vector<AutopilotWaypoint> WorldWaypoints() const;
};
