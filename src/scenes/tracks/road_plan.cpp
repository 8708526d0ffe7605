/*
 * Lays a course from front to back with one CentreBuilder: a start straight, a random run of
 * jumps, kickers and bends, then the approach and run-out. Each piece begins where the last ended,
 * so the choices depend on the distance, heading and height reached so far. Zones around the
 * start, jumps, kickers and finish are collected on the way, for testing with Overlaps.
 */
#include "scenes/tracks/road_plan.h"

#include <algorithm>
#include <cmath>

#include "scenes/tracks/centre_line.h"

namespace scenes::tracks::detail {
namespace {

constexpr float kFinishApproach = 40.0f;
constexpr float kFinishOffset = 30.0f;  // finish centre from the start of the approach
constexpr float kRunOut = 100.0f;
// Under 90, so the road keeps advancing along heading 0 and cannot turn back across itself.
constexpr float kMaxHeading = 80.0f;
constexpr float kKickerLength = 12.0f;

class RoadPlanner {
 public:
  RoadPlanner(TrackLayout& t, const Params& p, Rng& rng) : t_(t), p_(p), rng_(rng) {}

  std::vector<Zone> Lay() {
    LayCourse();
    return std::move(zones_);
  }

 private:
  void LayCourse() {
    CentreBuilder b(t_, p_.width);
    b.Straight(kStartZone);
    zones_.push_back({0, kStartZone + 20});
    float lastJumpEnd = -1e9f;
    const float lastFeature = p_.length - kFinishOffset;
    // With a length of 1000 the loop ends once 930 is reached, so the finish, 30 into the
    // approach, comes at 960 or later.
    while (b.Distance() < lastFeature - kFinishApproach) {
      float remaining = lastFeature - b.Distance();
      // Approach, kicker and landing straight take up to 182 before the gap is added, and the 220
      // has to cover them. The chance is tested last, so a number is drawn only where a jump is
      // allowed.
      if (p_.jumpChance > 0 && b.Distance() - lastJumpEnd > 120 && remaining > 220 &&
          rng_.Chance(p_.jumpChance)) {
        lastJumpEnd = LayJump(b);
        continue;
      }
      if (p_.kickerChance > 0 && remaining > 120 && rng_.Chance(p_.kickerChance)) {
        LayKicker(b);
        continue;
      }
      b.Curve(ChooseTurn(b.Heading()), rng_.Range(p_.minRadius, p_.maxRadius), ChooseRise(b));
      b.Straight(rng_.Range(p_.straightMin, p_.straightMax), ChooseRise(b));
    }
    float approachStart = b.Distance();
    b.Straight(kFinishApproach);
    t_.finishDistance = approachStart + kFinishOffset;
    b.Straight(kRunOut);
    t_.length = b.Distance();
    zones_.push_back({t_.finishDistance - 45, t_.length + 1});
  }

  float LayJump(CentreBuilder& b) {
    float approach = rng_.Range(80.0f, 100.0f);
    b.Straight(approach);
    float angle = p_.rampAngle;
    float gap = rng_.Range(p_.gapMin, p_.gapMax);
    // Vehicle 0 must clear every gap with room to spare.
    while (gap > 3.0f && CentreBuilder::JumpSpeed(CentreBuilder::KickerHeight(kKickerLength, angle),
                                                  angle, gap) > 19)
      gap -= 0.5f;
    float jumpStart = b.Distance();
    b.Jump(kKickerLength, angle, gap);
    b.Straight(70.0f);
    zones_.push_back({jumpStart - 50, b.Distance() - 20});
    return b.Distance();
  }

  // A kicker in the road itself: a curved rise that throws the vehicle up at speed, a
  // falling stretch to land on, then a straight.
  void LayKicker(CentreBuilder& b) {
    int piece = b.BeginPiece(PieceKind::Ramp);
    float start = b.Distance();
    float height = Lerp(0.6f, 1.0f, p_.d);
    b.Run(piece, 12.0f, 0, 0, Profile::Eased, true);
    b.Run(piece, 10.0f, 0, height, Profile::Rising, true);
    b.Run(piece, 24.0f, 0, -height, Profile::Linear, true);
    b.Run(piece, 34.0f, 0, 0, Profile::Eased, true);
    b.EndPiece(piece);
    // The climb and the fall cancel out, so the piece records the height of the lip, not its net
    // rise of 0.
    t_.pieces[piece].rise = height;
    zones_.push_back({start - 30, b.Distance() + 10});
  }

  float ChooseTurn(float heading) {
    float magnitude = rng_.Range(p_.maxTurn * 0.35f, p_.maxTurn);
    float sign = rng_.Sign();
    if (heading > 25) sign = rng_.Chance(0.8f) ? -1.0f : 1.0f;
    if (heading < -25) sign = rng_.Chance(0.8f) ? 1.0f : -1.0f;
    // At heading 70 a positive turn has room for 10, under 15, so it flips and has 150. At 60 the
    // room is 20, and a magnitude of 45 is cut to 20.
    float room = kMaxHeading - sign * heading;
    if (room < 15) {
      sign = -sign;
      room = kMaxHeading - sign * heading;
    }
    return sign * std::min(magnitude, room);
  }

  float ChooseRise(const CentreBuilder& b) {
    if (!rng_.Chance(p_.hillChance)) return 0;
    float rise = rng_.Range(-p_.maxRise, p_.maxRise);
    float y = b.Height() + rise;
    // Limits the height reached, not the rise itself: from 2 above the deck a drawn -5 becomes -2.
    // From 0.5 above it becomes -0.5, which is under 1 and leaves the road flat.
    y = std::clamp(y, kDeckHeight, kDeckHeight + p_.maxElevation);
    rise = y - b.Height();
    return std::fabs(rise) < 1.0f ? 0.0f : rise;
  }

  TrackLayout& t_;
  const Params& p_;
  Rng& rng_;
  std::vector<Zone> zones_;
};

}  // namespace

// Stretches that merely touch do not overlap: a zone ending at 60 allows one that starts at 60.
bool Overlaps(const std::vector<Zone>& zones, float from, float to) {
  for (const Zone& z : zones)
    if (from < z.to && to > z.from) return true;
  return false;
}

std::vector<Zone> LayRoad(TrackLayout& t, const Params& p, Rng& rng) {
  return RoadPlanner(t, p, rng).Lay();
}

}  // namespace scenes::tracks::detail
