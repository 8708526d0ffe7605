/*
 * Works out the line a clean run follows and how long it takes. WithCentreReturns fills long gaps
 * between sideways plateaus with stretches on the centre, and LineOffset blends from one plateau
 * to the next. BuildWaypoints places points along the centre line with that offset, then
 * AssignLineSpeeds limits each by bends, crests and kickers before a backward pass makes room for
 * braking. EstimatedCleanTime reads the finished waypoints, so it needs the layout built first.
 */
#include "scenes/tracks/clean_line.h"

#include <algorithm>
#include <cmath>

#include "scenes/tracks/centre_line.h"
#include "scenes/tracks/track_params.h"

namespace scenes::tracks {
namespace detail {
namespace {

// What the clean line may ask of a vehicle: the autopilot brakes for these, a player can
// push harder.
constexpr float kLateralGrip = 5.5f;
// The braking rate used by the backward pass, in the same units as the lateral grip: speed squared
// over distance.
constexpr float kBraking = 5.0f;
constexpr float kCrestGrip = 0.7f * kGravity;
constexpr float kRunOutSpeed = 12.0f;
// Over a kicker: enough for a hop, not a flight past the landing.
constexpr float kKickerSpeed = 20.0f;

// Jumps and kickers are meant to leave the ground: no crest speed limit there.
bool InJump(const TrackLayout& t, float s) {
  // The range is widened by 4 at both ends, because the crest test looks at neighbouring waypoints
  // that may already lie on the piece.
  for (const RoadPiece& p : t.pieces)
    if ((p.kind == PieceKind::Jump || p.kind == PieceKind::Ramp) && s >= p.startDistance - 4 &&
        s <= p.startDistance + p.length + 4)
      return true;
  return false;
}

// From the kicker's foot to the end of its landing stretch.
bool OnKicker(const TrackLayout& t, float s) {
  for (const RoadPiece& p : t.pieces)
    if (p.kind == PieceKind::Ramp && s >= p.startDistance + 6 && s <= p.startDistance + 46)
      return true;
  return false;
}

// One over the radius of the circle through three points, seen from above. The cross product is
// twice the triangle's area, so 2 * cross / (ab * bc * ca) is the usual formula; points that
// coincide count as straight.
float FlatCurvature(Vector3 a, Vector3 b, Vector3 c) {
  a.y = b.y = c.y = 0;
  float ab = Vector3::Distance(a, b), bc = Vector3::Distance(b, c), ca = Vector3::Distance(c, a);
  float cross = std::fabs(Vector3::Cross(b - a, c - a).y);
  float denom = ab * bc * ca;
  return denom > 1e-6f ? 2.0f * cross / denom : 0.0f;
}

}  // namespace

float LineOffset(const std::vector<Plateau>& plateaus, float s) {
  if (plateaus.empty()) return 0;
  if (s <= plateaus.front().from) return plateaus.front().offset;
  for (size_t i = 0; i < plateaus.size(); ++i) {
    const Plateau& p = plateaus[i];
    if (s <= p.to) return p.offset;
    // Plateaus must be sorted by distance. The blend runs where `s` lies strictly between two of
    // them, so the division cannot be by zero. With offset 0 up to 100 and 3 from 140, a distance
    // of 120 gives 1.5.
    if (i + 1 < plateaus.size() && s < plateaus[i + 1].from) {
      const Plateau& q = plateaus[i + 1];
      return Lerp(p.offset, q.offset, Ease((s - p.to) / (q.from - p.to)));
    }
  }
  return plateaus.back().offset;
}

std::vector<Plateau> WithCentreReturns(const std::vector<Plateau>& plateaus, float shiftLength,
                                       float length) {
  std::vector<Plateau> all;
  // Room for a shift to the centre, a shift away and at least 10 on the centre. With a shift of 30
  // the gap must exceed 70: one from 100 to 200 gets a centre plateau from 130 to 170. A previous
  // plateau already at 0 needs no such return, and shorter gaps blend directly.
  float gapNeeded = 2 * shiftLength + 10;
  float prevTo = 0;
  float prevOffset = 0;
  for (const Plateau& p : plateaus) {
    if (p.from - prevTo > gapNeeded && (prevOffset != 0 || all.empty()))
      all.push_back({all.empty() ? 0.0f : prevTo + shiftLength, p.from - shiftLength, 0});
    all.push_back(p);
    prevTo = p.to;
    prevOffset = p.offset;
  }
  if (!plateaus.empty()) all.push_back({prevTo + shiftLength, length, 0});
  return all;
}

void AssignLineSpeeds(TrackLayout& t, const std::vector<float>& along) {
  auto& w = t.waypoints;
  int n = int(w.size());
  for (int i = 0; i < n; ++i) {
    float v = kSpeedCeiling;
    // Measures the bend over two waypoints either side, which evens out small kinks; near the ends
    // the window shrinks.
    int a = std::max(0, i - 2), b = std::min(n - 1, i + 2);
    float k = FlatCurvature(w[a].position, w[i].position, w[b].position);
    // A radius of 50 allows sqrt(5.5 * 50), about 16.6.
    if (k > 1e-5f) v = std::min(v, std::sqrt(kLateralGrip / k));
    if (i > 0 && i + 1 < n && !InJump(t, along[i])) {
      float ds = along[i + 1] - along[i];
      // The second difference of height, negative over a crest. Speed squared times this bend is
      // the downward acceleration needed to follow the road, and it is held to the crest limit.
      float bend = (w[i - 1].position.y - 2 * w[i].position.y + w[i + 1].position.y) / (ds * ds);
      if (bend < -1e-5f) v = std::min(v, std::sqrt(kCrestGrip / -bend));
    }
    // Past the finish this replaces the limits found above instead of joining them; the kicker
    // limit on the next line can still lower it.
    if (t.finishDistance > 0 && along[i] > t.finishDistance + 3) v = kRunOutSpeed;
    if (OnKicker(t, along[i])) v = std::min(v, kKickerSpeed);
    w[i].speed = v;
  }
  // Runs from the end backwards, so that each waypoint sees its successor's final speed. With 12
  // ahead and 10 to go, the most allowed here is sqrt(144 + 100), about 15.6.
  for (int i = n - 2; i >= 0; --i) {
    // The run-out is driven slowly, but the finish is crossed at full pace.
    bool acrossFinish = t.finishDistance > 0 && along[i] <= t.finishDistance + 3 &&
                        along[i + 1] > t.finishDistance + 3;
    if (acrossFinish) continue;
    float ds = along[i + 1] - along[i];
    w[i].speed =
        std::min(w[i].speed, std::sqrt(w[i + 1].speed * w[i + 1].speed + 2 * kBraking * ds));
  }
}

void BuildWaypoints(TrackLayout& t, const std::vector<Plateau>& plateaus) {
  std::vector<float> along;
  for (float s = kSpawnDistance; s < t.length - 5; s += kWaypointSpacing) along.push_back(s);
  if (t.length - 5 - along.back() > 1) along.push_back(t.length - 5);
  for (float s : along) {
    Pose at = CentreAt(t, s);
    Waypoint w;
    w.position = at.position + RightOf(at.heading) * LineOffset(plateaus, s);
    w.distance = s;
    t.waypoints.push_back(w);
  }
  // Comes after all points are placed, because the speeds depend on neighbours on both sides.
  AssignLineSpeeds(t, along);
}

}  // namespace detail

float EstimatedCleanTime(const TrackLayout& layout, float topSpeed, float acceleration,
                         float lineScale) {
  const auto& w = layout.waypoints;
  if (w.size() < 2) return 0;
  // Follow the line from rest until the finish.
  float v = 0, time = 0;
  for (size_t i = 0; i + 1 < w.size(); ++i) {
    float ds = Vector3::Distance(w[i].position, w[i + 1].position);
    // The next waypoint's speed is the cap, so a slower one takes effect at once; the braking
    // distance is already in the waypoint speeds.
    float cap = std::min(topSpeed, w[i + 1].speed * lineScale);
    float next = std::min(cap, std::sqrt(v * v + 2 * acceleration * ds));
    // Time is distance over the mean of the two speeds, with a floor of 0.5 that keeps a standing
    // start from dividing by zero. From rest with acceleration 8 over 4, the speed reaches 8 and
    // the step takes 1 second.
    time += ds / std::max(0.5f, 0.5f * (v + next));
    v = next;
    if (layout.finishDistance > 0 && w[i + 1].distance >= layout.finishDistance) break;
  }
  return time;
}

}  // namespace scenes::tracks
