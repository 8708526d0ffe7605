#pragma once
// The clean line: the path the autopilot follows around the hazards, the speeds it holds
// through bends and over crests, and the waypoints that carry both.

#include <vector>

#include "scenes/tracks/track_layout.h"

namespace scenes::tracks::detail {

/// Where the clean line holds a lateral offset (positive: right of the centre).
struct Plateau {
  float from, to, offset;
};

/// The line's offset at distance `s`: held on each plateau, eased between them.
float LineOffset(const std::vector<Plateau>& plateaus, float s);
/// Between hazards far apart the line returns to the centre of the road: adds the centred
/// plateaus, easing over `shiftLength`, up to the track's `length`.
std::vector<Plateau> WithCentreReturns(const std::vector<Plateau>& plateaus, float shiftLength,
                                       float length);
/// Speeds from the line's bends and crests, then braked back from every slow point; `along`
/// holds each waypoint's distance on the centre line.
void AssignLineSpeeds(TrackLayout& t, const std::vector<float>& along);
/// The waypoints of a level track, from the spawn to the end of the run-out.
void BuildWaypoints(TrackLayout& t, const std::vector<Plateau>& plateaus);

}  // namespace scenes::tracks::detail
