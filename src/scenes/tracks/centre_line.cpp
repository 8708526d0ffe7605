/*
 * Lays the road's centre line as a list of samples and answers questions about it by distance.
 * CentreBuilder starts with one sample, and each piece is opened with BeginPiece, extended by one
 * or more calls of Run and closed with EndPiece, which measures its length. Run continues from the
 * last sample, so the order of calls is the order of the road. Once the line is laid, FindStrips
 * groups the surfaced samples and fills in their pitch, while CentreAt interpolates between
 * samples.
 */
#include "scenes/tracks/centre_line.h"

#include <algorithm>
#include <cmath>

#include "scenes/tracks/track_params.h"

namespace scenes::tracks::detail {

namespace mathf = engine::mathf;
using engine::kDeg2Rad;
using engine::kRad2Deg;

// Input outside 0 to 1 is clamped. The slope is zero at both ends, so eased pieces join without a
// kink: 0.25 gives about 0.15, 0.5 gives 0.5.
float Ease(float u) { return 0.5f - 0.5f * std::cos(engine::kPi * mathf::Clamp01(u)); }

CentreBuilder::CentreBuilder(TrackLayout& t, float width, Vector3 start, float heading)
    : t_(t), width_(width) {
  RoadSample s;
  s.position = start;
  s.heading = heading;
  s.width = width;
  s.piece = 0;
  // The line needs this first sample before anything else, since Distance, Heading, Height and Run
  // all read the last one.
  t_.centre.push_back(s);
}

// Returns an index, not a reference, because later pieces can make the vector move its contents.
int CentreBuilder::BeginPiece(PieceKind kind) {
  RoadPiece piece;
  piece.kind = kind;
  piece.startDistance = Distance();
  t_.pieces.push_back(piece);
  return int(t_.pieces.size()) - 1;
}

void CentreBuilder::EndPiece(int piece) {
  t_.pieces[piece].length = Distance() - t_.pieces[piece].startDistance;
}

void CentreBuilder::Run(int piece, float length, float turn, float rise, Profile profile,
                        bool surface) {
  // Rounds up so that a step is no longer than the sample spacing, apart from a tiny tolerance
  // that stops rounding error from adding a sample to an exact multiple. Even a very short run
  // gets one sample.
  int n = std::max(1, int(std::ceil(length / kSampleSpacing - 1e-3f)));
  float step = length / float(n);
  const RoadSample start = t_.centre.back();
  for (int k = 1; k <= n; ++k) {
    float u = float(k) / float(n);
    // Each step is taken along the heading at its middle, which is the direction of the arc's
    // chord. A 90 degree turn in 3 steps moves along 15, 45 and 75 while the samples store 30, 60
    // and 90.
    float mid = start.heading + turn * (float(k) - 0.5f) / float(n);
    RoadSample s = t_.centre.back();
    s.position += ForwardOf(mid) * step;
    float shape = profile == Profile::Eased ? Ease(u) : profile == Profile::Rising ? u * u : u;
    // Height is worked out from the run's start, not added up step by step. Distance likewise
    // counts level travel, so a climb does not lengthen it.
    s.position.y = start.position.y + rise * shape;
    s.heading = start.heading + turn * u;
    s.distance = start.distance + step * float(k);
    s.surface = surface;
    s.piece = piece;
    s.width = width_;
    t_.centre.push_back(s);
  }
}

void CentreBuilder::Straight(float length, float rise) {
  int piece = BeginPiece(rise != 0 ? PieceKind::Slope : PieceKind::Straight);
  t_.pieces[piece].rise = rise;
  Run(piece, length, 0, rise, Profile::Eased, true);
  EndPiece(piece);
}

void CentreBuilder::Curve(float turn, float radius, float rise) {
  int piece = BeginPiece(PieceKind::Curve);
  t_.pieces[piece].turn = turn;
  t_.pieces[piece].radius = radius;
  t_.pieces[piece].rise = rise;
  // Arc length takes the turn without its sign: a radius of 50 and a turn of -90 give about 78.5.
  // The sign still reaches Run and the piece, where it sets the direction.
  Run(piece, radius * std::fabs(turn) * kDeg2Rad, turn, rise, Profile::Eased, true);
  EndPiece(piece);
}

int CentreBuilder::Jump(float rampLength, float angle, float gap) {
  int piece = BeginPiece(PieceKind::Jump);
  float h = KickerHeight(rampLength, angle);
  Run(piece, rampLength, 0, h, Profile::Rising, true);
  // The line drops half the kicker's height across the gap and the other half over the 14 m
  // landing, which returns it to the approach height. The gap's samples are marked as having no
  // surface, so FindStrips ends the strip at the take-off lip.
  Run(piece, gap, 0, -0.5f * h, Profile::Linear, false);
  t_.centre.back().surface = true;  // the landing's lip
  Run(piece, 14.0f, 0, -0.5f * h, Profile::Linear, true);
  EndPiece(piece);
  RoadPiece& p = t_.pieces[piece];
  p.rise = h;
  p.gap = gap;
  p.minSpeed = JumpSpeed(h, angle, gap);
  return piece;
}

float CentreBuilder::KickerHeight(float rampLength, float angle) {
  // The face follows h * u * u, whose slope at the lip is 2h / length. Setting that equal to
  // tan(angle) gives this height: 20 m at 15 degrees rises about 2.68 m.
  return 0.5f * rampLength * std::tan(angle * kDeg2Rad);
}

float CentreBuilder::JumpSpeed(float h, float angle, float gap) {
  float a = angle * kDeg2Rad;
  float x = gap + 2.0f;
  // How far gravity may pull the vehicle below its straight take-off line over `x`: the lip's
  // height above the landing lip, less the 0.3 margin, plus the climb of that line. The last line
  // solves the fall for speed; with no room, no speed is enough and the ceiling is returned.
  float room = (h - (0.5f * h + 0.3f)) + x * std::tan(a);
  if (room <= 0) return kSpeedCeiling;
  float c = std::cos(a);
  return std::sqrt(kGravity * x * x / (2.0f * c * c * room));
}

Pose CentreAt(const TrackLayout& t, float s) {
  const auto& c = t.centre;
  if (c.empty()) return {};
  if (s <= c.front().distance) return {c.front().position, c.front().heading, c.front().width};
  if (s >= c.back().distance) return {c.back().position, c.back().heading, c.back().width};
  auto it = std::lower_bound(c.begin(), c.end(), s,
                             [](const RoadSample& r, float v) { return r.distance < v; });
  // Distances rise along the line and `s` is strictly inside its ends here, so there is a sample
  // before the one found.
  const RoadSample& b = *it;
  const RoadSample& a = *(it - 1);
  float u = (s - a.distance) / std::max(1e-4f, b.distance - a.distance);
  // Turns the short way round: from 350 to 10 degrees is 20, not -340.
  float dh = mathf::WrapAngle(b.heading - a.heading);
  return {Vector3::Lerp(a.position, b.position, u), a.heading + dh * u, a.width};
}

bool Straightish(const TrackLayout& t, float from, float to) {
  float h0 = CentreAt(t, from).heading, h1 = CentreAt(t, to).heading;
  // An arc's turn in radians is its length over its radius, so over 30 m up to 0.5 rad, about 29
  // degrees, passes.
  return std::fabs(mathf::WrapAngle(h1 - h0)) * kDeg2Rad <= (to - from) / 60.0f;
}

void FindStrips(TrackLayout& t) {
  int start = -1;
  for (int i = 0; i < int(t.centre.size()); ++i) {
    bool on = t.centre[i].surface;
    if (on && start < 0) start = i;
    bool endsHere =
        start >= 0 && (!on || i + 1 == int(t.centre.size()) || !t.centre[i + 1].surface);
    if (endsHere) {
      int last = on ? i : i - 1;
      // A lone surfaced sample makes no strip, since a strip needs two ends.
      if (last > start) t.strips.push_back({start, last});
      start = -1;
    }
  }
  // The pitch is read off the neighbours on the same strip.
  for (const RoadStrip& s : t.strips) {
    for (int i = s.first; i <= s.last; ++i) {
      // Uses the samples on both sides, or one side at a strip's end, so the open gap of a jump
      // does not tilt the lips.
      int a = std::max(s.first, i - 1), b = std::min(s.last, i + 1);
      Vector3 d = t.centre[b].position - t.centre[a].position;
      float flat = std::sqrt(d.x * d.x + d.z * d.z);
      t.centre[i].pitch = flat > 1e-4f ? std::atan2(d.y, flat) * kRad2Deg : 0.0f;
    }
  }
}

}  // namespace scenes::tracks::detail
