#pragma once
// What every stage of the level generator shares: the course dimensions they agree on, what
// they assume of a vehicle, and the parameters a track's difficulty sets.

#include <utility>

#include "platform/math.h"
#include "scenes/tracks/track_layout.h"

namespace scenes::tracks::detail {

constexpr float kGravity = 9.81f;
// Above every vehicle's top speed: the line is driven flat out there.
constexpr float kSpeedCeiling = 40.0f;

constexpr float kStartZone = 40.0f;
constexpr float kSpawnDistance = 10.0f;
constexpr float kSpawnHeight = 0.4f;
constexpr float kWaypointSpacing = 4.0f;

struct Params {
  float d = 0;
  float length = 400;
  float width = 12;
  float minRadius = 80, maxRadius = 150, maxTurn = 45;
  float straightMin = 50, straightMax = 110;
  float hillChance = 0, maxRise = 3, maxElevation = 6;
  float jumpChance = 0, gapMin = 4, gapMax = 6, rampAngle = 9;
  float kickerChance = 0;
  float hazardSpacing = 170, shiftLength = 45;
  bool barriers = false, hurdles = false, spinners = false;
};

/// The parameters of a level track of `mode` at difficulty `d` (0 to 1).
Params MakeParams(int mode, float d);

inline float Lerp(float a, float b, float t) { return engine::mathf::Lerp(a, b, t); }

/// Appends a prop to the layout; returns its index, which children name as their parent.
inline int AddProp(TrackLayout& t, Prop p) {
  t.props.push_back(std::move(p));
  return int(t.props.size()) - 1;
}

}  // namespace scenes::tracks::detail
