/*
 * Copies the local waypoints and converts each position to world space; speeds stay unchanged.
 */
#include "driving/autopilot_route.h"

std::vector<AutopilotWaypoint> AutopilotRoute::WorldWaypoints() const {
  std::vector<AutopilotWaypoint> out = waypoints;
  for (AutopilotWaypoint& w : out) w.position = transform().TransformPoint(w.position);
  return out;
}
