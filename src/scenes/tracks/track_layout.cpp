#include "scenes/tracks/track_layout.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <utility>

#include "scenes/tracks/track_rng.h"

namespace scenes::tracks {
namespace {

namespace mathf = engine::mathf;
using engine::kDeg2Rad;
using engine::kRad2Deg;

constexpr float kGravity = 9.81f;
// What the clean line may ask of a vehicle: the autopilot brakes for these, a player can
// push harder.
constexpr float kLateralGrip = 5.5f;
constexpr float kBraking = 5.0f;
constexpr float kCrestGrip = 0.7f * kGravity;
// Above every vehicle's top speed: the line is driven flat out there.
constexpr float kSpeedCeiling = 40.0f;
constexpr float kRunOutSpeed = 12.0f;
// Over a kicker: enough for a hop, not a flight past the landing.
constexpr float kKickerSpeed = 20.0f;
constexpr float kWaypointSpacing = 4.0f;

constexpr float kStartZone = 40.0f;
constexpr float kSpawnDistance = 10.0f;
constexpr float kSpawnHeight = 0.4f;
constexpr float kFinishApproach = 40.0f;
constexpr float kFinishOffset = 30.0f;  // finish centre from the start of the approach
constexpr float kRunOut = 100.0f;
constexpr float kMaxHeading = 80.0f;
constexpr float kKickerLength = 12.0f;

// The clean line keeps this far from a rail beside a hazard.
constexpr float kLineToEdge = 2.3f;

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

float Lerp(float a, float b, float t) { return mathf::Lerp(a, b, t); }

Params MakeParams(int mode, float d) {
  Params p;
  p.d = d;
  p.length = Lerp(380.0f, 1550.0f, std::pow(d, 1.1f));
  p.width = Lerp(12.0f, 9.0f, d);
  p.minRadius = Lerp(80.0f, 40.0f, d);
  p.maxRadius = Lerp(150.0f, 110.0f, d);
  p.maxTurn = Lerp(45.0f, 90.0f, d);
  p.straightMin = Lerp(50.0f, 20.0f, d);
  p.straightMax = Lerp(110.0f, 60.0f, d);
  p.hillChance = d < 0.02f ? 0.0f : Lerp(0.25f, 0.5f, d);
  p.maxRise = Lerp(3.0f, 12.0f, d);
  p.maxElevation = Lerp(6.0f, 24.0f, d);
  p.jumpChance = d < 0.04f ? 0.0f : Lerp(0.15f, 0.3f, d);
  p.gapMin = Lerp(4.0f, 8.0f, d);
  p.gapMax = Lerp(6.0f, 12.0f, d);
  p.rampAngle = Lerp(9.0f, 11.0f, d);
  p.kickerChance = d < 0.12f ? 0.0f : Lerp(0.1f, 0.2f, d);
  p.hazardSpacing = Lerp(170.0f, 45.0f, d);
  p.shiftLength = Lerp(45.0f, 32.0f, d);
  p.barriers = d >= 0.08f;
  p.hurdles = d >= 0.14f;
  p.spinners = d >= 0.22f;
  if (mode == 2) {
    // The canyon family climbs more and jumps more often on a slightly narrower road.
    p.hillChance = std::min(0.8f, p.hillChance + 0.15f);
    p.maxRise *= 1.3f;
    p.maxElevation *= 1.3f;
    p.jumpChance = std::min(0.45f, p.jumpChance * 1.4f);
    p.width -= 0.5f;
  }
  return p;
}

}  // namespace

TrackLook LookFor(int mode) {
  TrackLook k;
  if (mode == 2) {
    k.name = "Canyon";
    k.skyTop = Color::Hex(0x1b1038);
    k.skyHorizon = Color::Hex(0xd9653b);
    k.fog = Color::Hex(0x6a3550);
    k.fogStart = 60;
    k.fogEnd = 320;
    k.ambient = Color::Hex(0x5a4a6a);
    k.lightIntensity = 0.7f;
    k.lightEuler = {25, 250, 0};
    k.road = Color::Hex(0x2c2a33);
    k.roadEdge = Color::Hex(0xffc233);
    k.railA = Color::Hex(0x28e0ff);
    k.railB = Color::Hex(0x1a5f7a);
    k.hazard = Color::Hex(0xff2e88);
    k.hazardStripe = Color::Hex(0x111111);
    k.floor = Color::Hex(0xff5a1a);
    k.checkpoint = Color::Hex(0x8cff3a);
    k.decor = Color::Hex(0x7a4a35);
    k.decorAlt = Color::Hex(0xfff2b0);
    k.finish = Color::Hex(0xffffff);
    k.ground = Color::Hex(0x5c3b2a);
  } else {
    k.name = mode == 3 ? "Park" : "Coast";
    k.skyTop = Color::Hex(0x3f82d6);
    k.skyHorizon = Color::Hex(0xcfe6ff);
    k.fog = Color::Hex(0xb9d6f0);
    k.fogStart = 120;
    k.fogEnd = 600;
    k.ambient = Color::Hex(0x8a9bb0);
    k.lightIntensity = 1.0f;
    k.lightEuler = {50, 30, 0};
    k.road = Color::Hex(0x4a4d52);
    k.roadEdge = Color::Hex(0xf4f4f4);
    k.railA = Color::Hex(0xe23b2e);
    k.railB = Color::Hex(0xf2f2f2);
    k.hazard = Color::Hex(0xff7a00);
    k.hazardStripe = Color::Hex(0x1c1c1c);
    k.floor = Color::Hex(0x1f6fb2);
    k.checkpoint = Color::Hex(0x27c93f);
    k.decor = Color::Hex(0xdedede);
    k.decorAlt = Color::Hex(0x3e8e41);
    k.finish = Color::Hex(0xffffff);
    k.ground = Color::Hex(0x5da34a);
  }
  return k;
}

namespace {

// A cosine ease from 0 to 1.
float Ease(float u) { return 0.5f - 0.5f * std::cos(engine::kPi * mathf::Clamp01(u)); }

// Linear: even slope. Eased: level at both ends. Rising: level at the start, steepest at the
// end (a kicker's curved face).
enum class Profile { Linear, Eased, Rising };

// Walks the centre line forward, sample by sample.
class CentreBuilder {
 public:
  CentreBuilder(TrackLayout& t, float width, Vector3 start = {0, kDeckHeight, 0}, float heading = 0)
      : t_(t), width_(width) {
    RoadSample s;
    s.position = start;
    s.heading = heading;
    s.width = width;
    s.piece = 0;
    t_.centre.push_back(s);
  }

  float Distance() const { return t_.centre.back().distance; }
  float Heading() const { return t_.centre.back().heading; }
  float Height() const { return t_.centre.back().position.y; }

  int BeginPiece(PieceKind kind) {
    RoadPiece piece;
    piece.kind = kind;
    piece.startDistance = Distance();
    t_.pieces.push_back(piece);
    return int(t_.pieces.size()) - 1;
  }

  void EndPiece(int piece) {
    t_.pieces[piece].length = Distance() - t_.pieces[piece].startDistance;
  }

  // Heading turns evenly by `turn` over `length`; the height follows `profile` by `rise`.
  void Run(int piece, float length, float turn, float rise, Profile profile, bool surface) {
    int n = std::max(1, int(std::ceil(length / kSampleSpacing - 1e-3f)));
    float step = length / float(n);
    const RoadSample start = t_.centre.back();
    for (int k = 1; k <= n; ++k) {
      float u = float(k) / float(n);
      float mid = start.heading + turn * (float(k) - 0.5f) / float(n);
      RoadSample s = t_.centre.back();
      s.position += ForwardOf(mid) * step;
      float shape = profile == Profile::Eased ? Ease(u) : profile == Profile::Rising ? u * u : u;
      s.position.y = start.position.y + rise * shape;
      s.heading = start.heading + turn * u;
      s.distance = start.distance + step * float(k);
      s.surface = surface;
      s.piece = piece;
      s.width = width_;
      t_.centre.push_back(s);
    }
  }

  void Straight(float length, float rise = 0) {
    int piece = BeginPiece(rise != 0 ? PieceKind::Slope : PieceKind::Straight);
    t_.pieces[piece].rise = rise;
    Run(piece, length, 0, rise, Profile::Eased, true);
    EndPiece(piece);
  }

  void Curve(float turn, float radius, float rise) {
    int piece = BeginPiece(PieceKind::Curve);
    t_.pieces[piece].turn = turn;
    t_.pieces[piece].radius = radius;
    t_.pieces[piece].rise = rise;
    Run(piece, radius * std::fabs(turn) * kDeg2Rad, turn, rise, Profile::Eased, true);
    EndPiece(piece);
  }

  // A kicker whose face curves up to `angle` at its lip, an open gap, and a landing that
  // eases back to the approach height.
  int Jump(float rampLength, float angle, float gap) {
    int piece = BeginPiece(PieceKind::Jump);
    float h = KickerHeight(rampLength, angle);
    Run(piece, rampLength, 0, h, Profile::Rising, true);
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

  static float KickerHeight(float rampLength, float angle) {
    return 0.5f * rampLength * std::tan(angle * kDeg2Rad);
  }

  // The slowest take-off that carries the vehicle's wheels 2 m past the landing lip with
  // 0.3 m to spare.
  static float JumpSpeed(float h, float angle, float gap) {
    float a = angle * kDeg2Rad;
    float x = gap + 2.0f;
    float room = (h - (0.5f * h + 0.3f)) + x * std::tan(a);
    if (room <= 0) return kSpeedCeiling;
    float c = std::cos(a);
    return std::sqrt(kGravity * x * x / (2.0f * c * c * room));
  }

 private:
  TrackLayout& t_;
  float width_;
};

struct Zone {
  float from, to;
};

bool Overlaps(const std::vector<Zone>& zones, float from, float to) {
  for (const Zone& z : zones)
    if (from < z.to && to > z.from) return true;
  return false;
}

struct Pose {
  Vector3 position;
  float heading = 0;
  float width = 10;
};

Pose CentreAt(const TrackLayout& t, float s) {
  const auto& c = t.centre;
  if (c.empty()) return {};
  if (s <= c.front().distance) return {c.front().position, c.front().heading, c.front().width};
  if (s >= c.back().distance) return {c.back().position, c.back().heading, c.back().width};
  auto it = std::lower_bound(c.begin(), c.end(), s,
                             [](const RoadSample& r, float v) { return r.distance < v; });
  const RoadSample& b = *it;
  const RoadSample& a = *(it - 1);
  float u = (s - a.distance) / std::max(1e-4f, b.distance - a.distance);
  float dh = mathf::WrapAngle(b.heading - a.heading);
  return {Vector3::Lerp(a.position, b.position, u), a.heading + dh * u, a.width};
}

// Where the clean line holds a lateral offset (positive: right of the centre).
struct Plateau {
  float from, to, offset;
};

float LineOffset(const std::vector<Plateau>& plateaus, float s) {
  if (plateaus.empty()) return 0;
  if (s <= plateaus.front().from) return plateaus.front().offset;
  for (size_t i = 0; i < plateaus.size(); ++i) {
    const Plateau& p = plateaus[i];
    if (s <= p.to) return p.offset;
    if (i + 1 < plateaus.size() && s < plateaus[i + 1].from) {
      const Plateau& q = plateaus[i + 1];
      return Lerp(p.offset, q.offset, Ease((s - p.to) / (q.from - p.to)));
    }
  }
  return plateaus.back().offset;
}

// Jumps and kickers are meant to leave the ground: no crest speed limit there.
bool InJump(const TrackLayout& t, float s) {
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

float FlatCurvature(Vector3 a, Vector3 b, Vector3 c) {
  a.y = b.y = c.y = 0;
  float ab = Vector3::Distance(a, b), bc = Vector3::Distance(b, c), ca = Vector3::Distance(c, a);
  float cross = std::fabs(Vector3::Cross(b - a, c - a).y);
  float denom = ab * bc * ca;
  return denom > 1e-6f ? 2.0f * cross / denom : 0.0f;
}

// Speeds from the line's bends and crests, then braked back from every slow point.
void AssignLineSpeeds(TrackLayout& t, const std::vector<float>& along) {
  auto& w = t.waypoints;
  int n = int(w.size());
  for (int i = 0; i < n; ++i) {
    float v = kSpeedCeiling;
    int a = std::max(0, i - 2), b = std::min(n - 1, i + 2);
    float k = FlatCurvature(w[a].position, w[i].position, w[b].position);
    if (k > 1e-5f) v = std::min(v, std::sqrt(kLateralGrip / k));
    if (i > 0 && i + 1 < n && !InJump(t, along[i])) {
      float ds = along[i + 1] - along[i];
      float bend = (w[i - 1].position.y - 2 * w[i].position.y + w[i + 1].position.y) / (ds * ds);
      if (bend < -1e-5f) v = std::min(v, std::sqrt(kCrestGrip / -bend));
    }
    if (t.finishDistance > 0 && along[i] > t.finishDistance + 3) v = kRunOutSpeed;
    if (OnKicker(t, along[i])) v = std::min(v, kKickerSpeed);
    w[i].speed = v;
  }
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

class TrackGenerator {
 public:
  TrackGenerator(int mode, int level)
      : rng_(SeedFor(mode, level)), d_(TrackDifficulty(mode, level)), p_(MakeParams(mode, d_)) {
    t_.mode = mode;
    t_.level = level;
    t_.difficulty = d_;
    t_.look = LookFor(mode);
  }

  TrackLayout Build() {
    LayRoad();
    FindStrips();
    PlaceSpawnAndEnds();
    PlaceFinish();
    PlaceHazards();
    PlaceCheckpoints();
    PlaceRails();
    PlaceDecor();
    PlaceFloor();
    BuildWaypoints();
    return std::move(t_);
  }

 private:
  static uint64_t SeedFor(int mode, int level) {
    return 0x6A09E667F3BCC909ull ^ (uint64_t(mode) << 32) ^ uint64_t(level * 7919 + 17);
  }

  void LayRoad() {
    CentreBuilder b(t_, p_.width);
    b.Straight(kStartZone);
    zones_.push_back({0, kStartZone + 20});
    float lastJumpEnd = -1e9f;
    const float lastFeature = p_.length - kFinishOffset;
    while (b.Distance() < lastFeature - kFinishApproach) {
      float remaining = lastFeature - b.Distance();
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
    float height = Lerp(0.6f, 1.0f, d_);
    b.Run(piece, 12.0f, 0, 0, Profile::Eased, true);
    b.Run(piece, 10.0f, 0, height, Profile::Rising, true);
    b.Run(piece, 24.0f, 0, -height, Profile::Linear, true);
    b.Run(piece, 34.0f, 0, 0, Profile::Eased, true);
    b.EndPiece(piece);
    t_.pieces[piece].rise = height;
    zones_.push_back({start - 30, b.Distance() + 10});
  }

  float ChooseTurn(float heading) {
    float magnitude = rng_.Range(p_.maxTurn * 0.35f, p_.maxTurn);
    float sign = rng_.Sign();
    if (heading > 25) sign = rng_.Chance(0.8f) ? -1.0f : 1.0f;
    if (heading < -25) sign = rng_.Chance(0.8f) ? 1.0f : -1.0f;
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
    y = std::clamp(y, kDeckHeight, kDeckHeight + p_.maxElevation);
    rise = y - b.Height();
    return std::fabs(rise) < 1.0f ? 0.0f : rise;
  }

  void FindStrips() {
    int start = -1;
    for (int i = 0; i < int(t_.centre.size()); ++i) {
      bool on = t_.centre[i].surface;
      if (on && start < 0) start = i;
      bool endsHere =
          start >= 0 && (!on || i + 1 == int(t_.centre.size()) || !t_.centre[i + 1].surface);
      if (endsHere) {
        int last = on ? i : i - 1;
        if (last > start) t_.strips.push_back({start, last});
        start = -1;
      }
    }
    // The pitch is read off the neighbours on the same strip.
    for (const RoadStrip& s : t_.strips) {
      for (int i = s.first; i <= s.last; ++i) {
        int a = std::max(s.first, i - 1), b = std::min(s.last, i + 1);
        Vector3 d = t_.centre[b].position - t_.centre[a].position;
        float flat = std::sqrt(d.x * d.x + d.z * d.z);
        t_.centre[i].pitch = flat > 1e-4f ? std::atan2(d.y, flat) * kRad2Deg : 0.0f;
      }
    }
  }

  Prop& Add(Prop p) {
    t_.props.push_back(std::move(p));
    return t_.props.back();
  }

  int AddIndex(Prop p) {
    t_.props.push_back(std::move(p));
    return int(t_.props.size()) - 1;
  }

  Prop Wall(const char* name, float s) {
    Pose at = CentreAt(t_, s);
    Prop w;
    w.name = name;
    w.role = PropRole::Wall;
    w.shape = PropShape::Box;
    w.body = PropBody::Static;
    w.size = {at.width + 2 * kRailThickness, 2.0f, 1.0f};
    w.position = at.position + Vector3{0, 1.0f, 0};
    w.euler = {0, at.heading, 0};
    w.color = t_.look.railA;
    return w;
  }

  void PlaceSpawnAndEnds() {
    Pose at = CentreAt(t_, kSpawnDistance);
    Prop spawn;
    spawn.name = "SpawnPoint";
    spawn.tag = "SpawnPoint";
    spawn.role = PropRole::Spawn;
    spawn.shape = PropShape::Empty;
    spawn.body = PropBody::None;
    spawn.visible = false;
    spawn.position = at.position + Vector3{0, kSpawnHeight, 0};
    spawn.euler = {0, at.heading, 0};
    t_.spawn = {spawn.position, at.heading};
    Add(spawn);
    Add(Wall("StartWall", 0.5f));
    Add(Wall("EndWall", t_.length - 0.5f));
  }

  void PlaceFinish() {
    Pose at = CentreAt(t_, t_.finishDistance);
    Vector3 right = RightOf(at.heading);
    Prop finish;
    finish.name = "Finish";
    finish.tag = "Finish";
    finish.role = PropRole::Finish;
    finish.shape = PropShape::Box;
    finish.body = PropBody::Trigger;
    finish.visible = false;
    finish.size = {at.width + 1.0f, 6.0f, 4.0f};
    finish.position = at.position + Vector3{0, 3.0f, 0};
    finish.euler = {0, at.heading, 0};
    Add(finish);

    float postOut = 0.5f * at.width + kRailThickness + 0.6f;
    for (int side = -1; side <= 1; side += 2) {
      Prop post;
      post.name = side < 0 ? "FinishPostLeft" : "FinishPostRight";
      post.role = PropRole::FinishGate;
      post.shape = PropShape::Cylinder;
      post.body = PropBody::Static;
      post.size = {0.6f, 7.0f, 0.6f};
      post.position = at.position + right * (side * postOut) + Vector3{0, 3.5f, 0};
      post.color = t_.look.finish;
      Add(post);
    }
    Prop banner;
    banner.name = "FinishBanner";
    banner.role = PropRole::FinishGate;
    banner.body = PropBody::None;
    banner.size = {2 * postOut, 1.2f, 0.3f};
    banner.position = at.position + Vector3{0, 6.4f, 0};
    banner.euler = {0, at.heading, 0};
    banner.color = t_.look.finish;
    Add(banner);

    Prop effects;
    effects.name = "FinishParticals";
    effects.tag = "FinishParticals";
    effects.role = PropRole::FinishEffect;
    effects.shape = PropShape::Empty;
    effects.body = PropBody::None;
    effects.visible = false;
    effects.position = at.position + Vector3{0, 7.0f, 0};
    effects.euler = {0, at.heading, 0};
    int group = AddIndex(effects);
    for (int side = -1; side <= 1; side += 2) {
      Prop confetti;
      confetti.name = side < 0 ? "Confetti[0]" : "Confetti[1]";
      confetti.role = PropRole::FinishEffect;
      confetti.shape = PropShape::Confetti;
      confetti.body = PropBody::None;
      confetti.size = {3, 4, 3};
      confetti.position = {side * postOut, 0.2f, 0};
      confetti.color = side < 0 ? t_.look.railA : t_.look.checkpoint;
      confetti.parent = group;
      Add(confetti);
    }
  }

  // ---- hazards and the clean line around them
  enum class HazardKind { SideBlock, Barrels, Barrier, Hurdle, Spinner };

  HazardKind PickHazard() {
    std::vector<HazardKind> kinds{HazardKind::SideBlock, HazardKind::Barrels};
    if (p_.barriers) kinds.push_back(HazardKind::Barrier);
    if (p_.hurdles) kinds.push_back(HazardKind::Hurdle);
    if (p_.spinners) kinds.push_back(HazardKind::Spinner);
    return kinds[rng_.Int(0, int(kinds.size()) - 1)];
  }

  // Half the length along the road that the clean line holds its offset for.
  float HoldFor(HazardKind kind, float reach) const {
    switch (kind) {
      case HazardKind::SideBlock:
        return 1.0f + 4.0f;
      case HazardKind::Barrels:
        return 1.2f + 4.0f;
      case HazardKind::Barrier:
        return 0.5f + 4.0f;
      case HazardKind::Hurdle:
      case HazardKind::Spinner:
        return reach + 4.0f;
    }
    return 5.0f;
  }

  bool Straightish(float from, float to) const {
    float h0 = CentreAt(t_, from).heading, h1 = CentreAt(t_, to).heading;
    // No tighter than a 60 m radius under the hazard.
    return std::fabs(mathf::WrapAngle(h1 - h0)) * kDeg2Rad <= (to - from) / 60.0f;
  }

  float MoverReach(float width, float share) const {
    // The swept disc leaves the clean line 2.4 m of room.
    return std::max(1.5f, std::min(width * share, width - 0.7f - kLineToEdge - 2.4f));
  }

  void PlaceHazards() {
    float s = kStartZone + 40 + rng_.Range(0.0f, 0.5f * p_.hazardSpacing);
    float lastTo = -1e9f;
    int count = 0;
    while (s < t_.finishDistance - 45) {
      HazardKind kind = PickHazard();
      float w = CentreAt(t_, s).width;
      float reach = kind == HazardKind::Hurdle    ? MoverReach(w, Lerp(0.38f, 0.48f, d_))
                    : kind == HazardKind::Spinner ? MoverReach(w, Lerp(0.24f, 0.34f, d_))
                                                  : 0.0f;
      float hold = HoldFor(kind, reach);
      float from = s - hold, to = s + hold;
      bool fits = !Overlaps(zones_, from - p_.shiftLength, to + p_.shiftLength) &&
                  Straightish(from, to) && from - lastTo >= p_.shiftLength;
      if (!fits) {
        s += 8.0f;
        continue;
      }
      float offset = PlaceHazard(kind, s, reach, count++);
      plateaus_.push_back({from, to, offset});
      lastTo = to;
      s += p_.hazardSpacing * rng_.Range(0.8f, 1.25f);
    }
    InsertCentrePlateaus();
  }

  // Between hazards far apart the line returns to the centre of the road.
  void InsertCentrePlateaus() {
    std::vector<Plateau> all;
    float gapNeeded = 2 * p_.shiftLength + 10;
    float prevTo = 0;
    float prevOffset = 0;
    for (const Plateau& p : plateaus_) {
      if (p.from - prevTo > gapNeeded && (prevOffset != 0 || all.empty()))
        all.push_back({all.empty() ? 0.0f : prevTo + p_.shiftLength, p.from - p_.shiftLength, 0});
      all.push_back(p);
      prevTo = p.to;
      prevOffset = p.offset;
    }
    if (!plateaus_.empty()) all.push_back({prevTo + p_.shiftLength, t_.length, 0});
    plateaus_ = std::move(all);
  }

  Prop HazardProp(std::string name, PropShape shape, Vector3 position, float heading,
                  Vector3 size) {
    Prop h;
    h.name = std::move(name);
    h.tag = "gameover";
    h.role = PropRole::Hazard;
    h.shape = shape;
    h.body = PropBody::Static;
    h.position = position;
    h.euler = {0, heading, 0};
    h.size = size;
    h.color = t_.look.hazard;
    return h;
  }

  // Where one hazard stands: its road pose, the side it takes and the clean line's offset.
  struct HazardSite {
    Pose at;
    Vector3 right;
    float width = 0, side = 1, away = 0;
    std::string name;
    Vector3 Lateral(float x, float up) const { return at.position + right * x + Vector3{0, up, 0}; }
  };

  // Adds the props of one hazard at distance s; returns the clean line's offset there.
  float PlaceHazard(HazardKind kind, float s, float reach, int index) {
    HazardSite h;
    h.at = CentreAt(t_, s);
    h.right = RightOf(h.at.heading);
    h.width = h.at.width;
    h.side = rng_.Sign();
    h.away = -h.side * (0.5f * h.width - kLineToEdge);
    h.name = "Hazard[" + std::to_string(index) + "]";
    switch (kind) {
      case HazardKind::SideBlock:
        return SideBlock(h);
      case HazardKind::Barrels:
        return Barrels(h);
      case HazardKind::Barrier:
        return Barrier(h);
      case HazardKind::Hurdle:
        return Hurdle(h, reach);
      case HazardKind::Spinner:
        return Spinner(h, reach);
    }
    return 0;
  }

  // A striped block that closes part of the road from one edge.
  float SideBlock(const HazardSite& h) {
    float depth = h.width * rng_.Range(0.32f, 0.42f);
    float x = h.side * (0.5f * h.width - 0.5f * depth);
    int block = AddIndex(
        HazardProp(h.name, PropShape::Box, h.Lateral(x, 0.6f), h.at.heading, {depth, 1.2f, 2.0f}));
    Prop stripe;
    stripe.name = "Stripe";
    stripe.role = PropRole::Decor;
    stripe.body = PropBody::None;
    stripe.size = {depth + 0.04f, 0.25f, 2.04f};
    stripe.color = t_.look.hazardStripe;
    stripe.parent = block;
    Add(stripe);
    return h.away;
  }

  // Two rows of barrels from one edge.
  float Barrels(const HazardSite& h) {
    float depth = h.width * rng_.Range(0.32f, 0.42f);
    int n = std::max(1, int(std::ceil(depth / 1.1f)));
    float dia = depth / float(n);
    for (int i = 0; i < n; ++i) {
      float x = h.side * (0.5f * h.width - dia * (float(i) + 0.5f));
      for (int row = 0; row < 2; ++row) {
        Vector3 pos = h.Lateral(x, 0.6f) + ForwardOf(h.at.heading) * (row == 0 ? -0.6f : 0.6f);
        Add(HazardProp(h.name + "/Barrel", PropShape::Cylinder, pos, h.at.heading,
                       {dia * 0.95f, 1.2f, dia * 0.95f}));
      }
    }
    return h.away;
  }

  // A barrier across the whole road with one gap to drive through.
  float Barrier(const HazardSite& h) {
    float w = h.width;
    float gapWidth = Lerp(6.2f, 5.2f, d_);
    float limit = 0.5f * w - 0.5f * gapWidth - 1.0f;
    float g = rng_.Range(-limit, limit);
    float leftFrom = -0.5f * w, leftTo = g - 0.5f * gapWidth;
    float rightFrom = g + 0.5f * gapWidth, rightTo = 0.5f * w;
    if (leftTo - leftFrom > 0.4f)
      Add(HazardProp(h.name + "/Left", PropShape::Box, h.Lateral(0.5f * (leftFrom + leftTo), 0.55f),
                     h.at.heading, {leftTo - leftFrom, 1.1f, 1.0f}));
    if (rightTo - rightFrom > 0.4f)
      Add(HazardProp(h.name + "/Right", PropShape::Box,
                     h.Lateral(0.5f * (rightFrom + rightTo), 0.55f), h.at.heading,
                     {rightTo - rightFrom, 1.1f, 1.0f}));
    return g;
  }

  // A bar turning about a post at one edge, sweeping part of the road.
  float Hurdle(const HazardSite& h, float reach) {
    float x = h.side * (0.5f * h.width - 0.7f);
    Add(HazardProp(h.name + "/Post", PropShape::Cylinder, h.Lateral(x, 0.8f), h.at.heading,
                   {0.5f, 1.6f, 0.5f}));
    Prop bar = HazardProp(h.name, PropShape::Box, h.Lateral(x, 1.2f),
                          h.at.heading + rng_.Range(0.0f, 180.0f), {2 * reach, 0.4f, 0.4f});
    bar.body = PropBody::Kinematic;
    bar.motion = PropMotion::HurdleMover;
    bar.motionSpeed = rng_.Range(Lerp(0.8f, 1.6f, d_), Lerp(1.4f, 2.8f, d_)) * h.side;
    Add(bar);
    return h.away;
  }

  // A cross of blades spinning over a post at one edge.
  float Spinner(const HazardSite& h, float reach) {
    float x = h.side * (0.5f * h.width - 0.7f);
    Add(HazardProp(h.name + "/Post", PropShape::Cylinder, h.Lateral(x, 0.55f), h.at.heading,
                   {0.6f, 1.1f, 0.6f}));
    Prop hub;
    hub.name = h.name;
    hub.role = PropRole::Decor;
    hub.shape = PropShape::Empty;
    hub.body = PropBody::None;
    hub.visible = false;
    hub.position = h.Lateral(x, 0.9f);
    hub.euler = {0, h.at.heading, 0};
    hub.motion = PropMotion::Rotator;
    hub.motionSpeed = rng_.Range(Lerp(70.0f, 110.0f, d_), Lerp(100.0f, 170.0f, d_));
    hub.motionDirection = {0, h.side, 0};
    int parent = AddIndex(hub);
    for (int arm = 0; arm < 2; ++arm) {
      Prop blade = HazardProp(h.name + "/Blade", PropShape::Box, {}, 0, {2 * reach, 0.35f, 0.35f});
      blade.euler = {0, arm * 90.0f, 0};
      blade.body = PropBody::Kinematic;
      blade.parent = parent;
      Add(blade);
    }
    return h.away;
  }

  void PlaceCheckpoints() {
    int count = std::clamp(int(t_.finishDistance / 320.0f), 1, 5);
    float span = t_.finishDistance / float(count + 1);
    for (int k = 1; k <= count; ++k) {
      // Nearest fitting place to the even spacing, within half a spacing either way.
      float target = span * float(k);
      for (float off = 0; off < 0.5f * span; off += 2.0f) {
        float s = CheckpointFits(target - off)   ? target - off
                  : CheckpointFits(target + off) ? target + off
                                                 : -1.0f;
        if (s < 0) continue;
        AddCheckpoint(s, t_.CountTagged("checkpoint"));
        break;
      }
    }
  }

  bool CheckpointFits(float s) const {
    if (s < kStartZone + 20 || s > t_.finishDistance - 45) return false;
    if (Overlaps(zones_, s - 5, s + 5)) return false;
    for (const Plateau& p : plateaus_)
      if (p.offset != 0 && s > p.from - 12 && s < p.to + 12) return false;
    float y0 = CentreAt(t_, s - 3).position.y, y1 = CentreAt(t_, s + 3).position.y;
    return std::fabs(y1 - y0) < 0.12f && Straightish(s - 3, s + 3);
  }

  void AddCheckpoint(float s, int index) {
    Pose at = CentreAt(t_, s);
    Prop c;
    c.name = "Checkpoint[" + std::to_string(index) + "]";
    c.tag = "checkpoint";
    c.role = PropRole::Checkpoint;
    c.shape = PropShape::Box;
    c.body = PropBody::Light;
    c.mass = 5.0f;
    c.size = {at.width - 0.6f, 1.6f, 0.15f};
    c.position = at.position + Vector3{0, 0.82f, 0};
    c.euler = {0, at.heading, 0};
    c.color = t_.look.checkpoint;
    Add(c);
  }

  void PlaceRails() {
    int rail = 0;
    for (const RoadStrip& strip : t_.strips) {
      for (int side = -1; side <= 1; side += 2) {
        int i = strip.first;
        while (i < strip.last) {
          // Merge segments that run in one direction into one box.
          int j = i + 1;
          Vector3 dir0 = (t_.centre[j].position - t_.centre[i].position).Normalized();
          while (j < strip.last) {
            Vector3 dir = (t_.centre[j + 1].position - t_.centre[j].position).Normalized();
            if (Vector3::Dot(dir, dir0) < 0.99999f) break;
            ++j;
          }
          AddRail(i, j, float(side), rail++);
          i = j;
        }
      }
    }
  }

  void AddRail(int from, int to, float side, int index) {
    const RoadSample& a = t_.centre[from];
    const RoadSample& b = t_.centre[to];
    float out = side * (0.5f * a.width + 0.5f * kRailThickness);
    Vector3 p0 = a.position + RightOf(a.heading) * out;
    Vector3 p1 = b.position + RightOf(b.heading) * out;
    Vector3 d = p1 - p0;
    float flat = std::sqrt(d.x * d.x + d.z * d.z);
    Prop r;
    r.name = "Rail";
    r.role = PropRole::Rail;
    r.body = PropBody::Static;
    r.size = {kRailThickness, kRailHeight, d.Magnitude() + 0.15f};
    r.position = (p0 + p1) * 0.5f + Vector3{0, 0.5f * kRailHeight, 0};
    r.euler = {-std::atan2(d.y, flat) * kRad2Deg, std::atan2(d.x, d.z) * kRad2Deg, 0};
    r.color = index % 2 ? t_.look.railB : t_.look.railA;
    Add(r);
  }

  void PlaceDecor() {
    // Piers under the deck, and beside the road the family's landmarks.
    for (const RoadStrip& strip : t_.strips) {
      for (int i = strip.first + 3; i <= strip.last - 3; i += 12) {
        const RoadSample& s = t_.centre[i];
        float h = s.position.y - kRoadThickness;
        Prop pier;
        pier.name = "Pier";
        pier.role = PropRole::Decor;
        pier.shape = PropShape::Cylinder;
        pier.body = PropBody::None;
        pier.size = {1.6f, h, 1.6f};
        pier.position = {s.position.x, 0.5f * h, s.position.z};
        pier.color = t_.look.decor;
        Add(pier);
      }
    }
    float side = 1;
    for (float s = 120; s < t_.length - 60; s += rng_.Range(160.0f, 260.0f), side = -side) {
      if (t_.mode == 2)
        AddSpire(s, side);
      else
        AddWindmill(s, side);
    }
  }

  void AddWindmill(float s, float side) {
    Pose at = CentreAt(t_, s);
    Vector3 base = at.position + RightOf(at.heading) * (side * (0.5f * at.width + 14.0f));
    float height = base.y + 10.0f;
    Prop tower;
    tower.name = "Windmill";
    tower.role = PropRole::Decor;
    tower.shape = PropShape::Cylinder;
    tower.body = PropBody::None;
    tower.size = {2.0f, height, 2.0f};
    tower.position = {base.x, 0.5f * height, base.z};
    tower.color = t_.look.decor;
    int towerIndex = AddIndex(tower);
    Prop hub;
    hub.name = "Rotor";
    hub.role = PropRole::Decor;
    hub.shape = PropShape::Sphere;
    hub.body = PropBody::None;
    hub.size = {1.2f, 1.2f, 1.2f};
    hub.position = {0, 0.5f * height, -1.4f};
    hub.euler = {0, at.heading - 90.0f * side, 0};
    hub.motion = PropMotion::Rotator;
    hub.motionSpeed = rng_.Range(40.0f, 80.0f);
    hub.motionDirection = {0, 0, 1};
    hub.color = t_.look.railA;
    hub.parent = towerIndex;
    int hubIndex = AddIndex(hub);
    for (int blade = 0; blade < 3; ++blade) {
      Prop b;
      b.name = "Blade";
      b.role = PropRole::Decor;
      b.body = PropBody::None;
      b.size = {0.8f, 7.0f, 0.15f};
      b.euler = {0, 0, blade * 120.0f};
      b.position = engine::Quaternion::Euler(b.euler) * Vector3{0, 3.5f, 0};
      b.color = t_.look.railB;
      b.parent = hubIndex;
      Add(b);
    }
  }

  void AddSpire(float s, float side) {
    Pose at = CentreAt(t_, s);
    Vector3 base = at.position + RightOf(at.heading) * (side * (0.5f * at.width + 18.0f));
    float height = base.y + rng_.Range(6.0f, 22.0f);
    Prop spire;
    spire.name = "Spire";
    spire.role = PropRole::Decor;
    spire.shape = PropShape::Cylinder;
    spire.body = PropBody::None;
    spire.size = {rng_.Range(5.0f, 9.0f), height, rng_.Range(5.0f, 9.0f)};
    spire.position = {base.x, 0.5f * height, base.z};
    spire.color = t_.look.decor;
    Add(spire);
    Prop beacon;
    beacon.name = "Beacon";
    beacon.role = PropRole::Decor;
    beacon.shape = PropShape::Sphere;
    beacon.body = PropBody::None;
    beacon.size = {1.0f, 1.0f, 1.0f};
    beacon.position = {base.x, height + 0.8f, base.z};
    beacon.color = t_.look.decorAlt;
    Add(beacon);
  }

  void PlaceFloor() {
    Vector3 lo{1e9f, 0, 1e9f}, hi{-1e9f, 0, -1e9f};
    for (const RoadSample& s : t_.centre) {
      lo.x = std::min(lo.x, s.position.x);
      lo.z = std::min(lo.z, s.position.z);
      hi.x = std::max(hi.x, s.position.x);
      hi.z = std::max(hi.z, s.position.z);
    }
    const float margin = 150;
    Prop floor;
    floor.name = t_.mode == 2 ? "Lava" : "Water";
    floor.tag = "gameover";
    floor.role = PropRole::Floor;
    floor.body = PropBody::Static;
    floor.size = {hi.x - lo.x + 2 * margin, 2.0f, hi.z - lo.z + 2 * margin};
    floor.position = {0.5f * (lo.x + hi.x), -1.0f, 0.5f * (lo.z + hi.z)};
    floor.color = t_.look.floor;
    Add(floor);
  }

  void BuildWaypoints() {
    std::vector<float> along;
    for (float s = kSpawnDistance; s < t_.length - 5; s += kWaypointSpacing) along.push_back(s);
    if (t_.length - 5 - along.back() > 1) along.push_back(t_.length - 5);
    for (float s : along) {
      Pose at = CentreAt(t_, s);
      Waypoint w;
      w.position = at.position + RightOf(at.heading) * LineOffset(plateaus_, s);
      w.distance = s;
      t_.waypoints.push_back(w);
    }
    AssignLineSpeeds(t_, along);
  }

  Rng rng_;
  float d_;
  Params p_;
  TrackLayout t_;
  std::vector<Zone> zones_;
  std::vector<Plateau> plateaus_;
};

// The free-roam park: open ground inside walls, a ring road, ramps, obstacles and gifts.
class FreeRoamGenerator {
 public:
  FreeRoamGenerator() : rng_(0xF4EE40A3ull) {
    t_.mode = 3;
    t_.look = LookFor(3);
    t_.roadCollides = false;
  }

  TrackLayout Build() {
    LayRing();
    PlaceGround();
    PlaceRamps();
    PlaceObstacles();
    PlaceGifts();
    PlaceTrees();
    return std::move(t_);
  }

 private:
  static constexpr float kHalfX = 180, kHalfZ = 130, kCorner = 50, kWall = 300;
  static constexpr float kRoadLift = 0.03f;

  void LayRing() {
    CentreBuilder b(t_, 12.0f, {-kHalfX + kCorner, kRoadLift, -kHalfZ}, 90.0f);
    for (int side = 0; side < 4; ++side) {
      b.Straight(side % 2 == 0 ? 2 * (kHalfX - kCorner) : 2 * (kHalfZ - kCorner));
      b.Curve(-90.0f, kCorner, 0);
    }
    t_.strips.push_back({0, int(t_.centre.size()) - 1});
    t_.length = b.Distance();
    Pose at = CentreAt(t_, 20);
    t_.spawn = {at.position + Vector3{0, kSpawnHeight, 0}, at.heading};
    std::vector<float> along;
    for (float s = 0; s < t_.length; s += kWaypointSpacing) along.push_back(s);
    for (float s : along) t_.waypoints.push_back({CentreAt(t_, s).position, 0, s});
    AssignLineSpeeds(t_, along);
  }

  Prop Block(std::string name, PropRole role, Vector3 position, Vector3 size, Color color,
             float heading = 0) {
    Prop p;
    p.name = std::move(name);
    p.role = role;
    p.shape = PropShape::Box;
    p.body = PropBody::Static;
    p.position = position;
    p.size = size;
    p.euler = {0, heading, 0};
    p.color = color;
    return p;
  }

  void PlaceGround() {
    t_.props.push_back(Block("Ground", PropRole::Ground, {0, -1, 0},
                             {2 * kWall + 20, 2, 2 * kWall + 20}, t_.look.ground));
    for (int i = 0; i < 4; ++i) {
      bool alongX = i < 2;
      float sign = i % 2 ? 1.0f : -1.0f;
      Vector3 pos = alongX ? Vector3{0, 1.5f, sign * kWall} : Vector3{sign * kWall, 1.5f, 0};
      Vector3 size = alongX ? Vector3{2 * kWall + 2, 3, 2} : Vector3{2, 3, 2 * kWall + 2};
      t_.props.push_back(Block("BoundaryWall", PropRole::Wall, pos, size, t_.look.railA));
    }
  }

  void AddRamp(Vector3 foot, float heading, Vector3 size) {
    Prop r;
    r.name = "Ramp[" + std::to_string(ramps_++) + "]";
    r.role = PropRole::Ramp;
    r.shape = PropShape::Wedge;
    r.body = PropBody::Static;
    r.size = size;
    r.position = foot;
    r.euler = {0, heading, 0};
    r.color = ramps_ % 2 ? t_.look.railA : t_.look.roadEdge;
    t_.props.push_back(r);
  }

  void PlaceRamps() {
    // Single kickers of rising size inside the ring.
    const float kickers[][6] = {{-100, -60, 0, 8, 1.2f, 10}, {-40, -70, 90, 10, 2.0f, 14},
                                {40, -60, 0, 12, 3.0f, 20},  {100, 20, 180, 10, 2.5f, 16},
                                {-110, 40, 90, 8, 1.5f, 12}, {0, 70, 270, 14, 4.0f, 24}};
    for (const auto& k : kickers) AddRamp({k[0], 0, k[1]}, k[2], {k[3], k[4], k[5]});
    // Jump pairs: a climb, a gap, and a landing that faces back.
    const float pairs[][4] = {{-30, 0, 90, 14}, {220, -40, 0, 18}, {-230, 60, 180, 16}};
    for (const auto& p : pairs) {
      Vector3 foot{p[0], 0, p[1]};
      Vector3 fwd = ForwardOf(p[2]);
      AddRamp(foot, p[2], {10, 2.5f, 14});
      AddRamp(foot + fwd * (14 + p[3] + 18), p[2] + 180, {10, 2.5f, 18});
    }
    // A table-top with a way up and a way down.
    t_.props.push_back(
        Block("TableTop", PropRole::Ramp, {60, 1.5f, 30}, {20, 3, 20}, t_.look.decor));
    AddRamp({60, 0, 30 - 10 - 18}, 0, {20, 3.0f, 18});
    AddRamp({60, 0, 30 + 10 + 18}, 180, {20, 3.0f, 18});
  }

  void PlaceObstacles() {
    // Rows of cones and loose crates to knock over, and a few solid blocks.
    for (int row = 0; row < 3; ++row) {
      Vector3 start{-150.0f + row * 110.0f, 0.4f, 100.0f - row * 20.0f};
      for (int i = 0; i < 8; ++i) {
        Prop cone;
        cone.name = "Cone";
        cone.role = PropRole::Decor;
        cone.shape = PropShape::Cylinder;
        cone.body = PropBody::Light;
        cone.mass = 3;
        cone.size = {0.5f, 0.8f, 0.5f};
        cone.position = start + Vector3{float(i) * 4.0f, 0, 0};
        cone.color = t_.look.hazard;
        t_.props.push_back(cone);
      }
    }
    for (int stack = 0; stack < 4; ++stack) {
      Vector3 base{rng_.Range(-140.0f, 140.0f), 0, rng_.Range(-90.0f, -20.0f)};
      for (int level = 0; level < 3; ++level) {
        for (int i = 0; i < 3 - level; ++i) {
          Prop crate = Block("Crate", PropRole::Decor,
                             base + Vector3{(float(i) + 0.5f * float(level)) * 1.3f,
                                            0.6f + float(level) * 1.2f, 0},
                             {1.2f, 1.2f, 1.2f}, t_.look.decor);
          crate.body = PropBody::Light;
          crate.mass = 30;
          t_.props.push_back(crate);
        }
      }
    }
    for (int i = 0; i < 5; ++i)
      t_.props.push_back(Block("Block", PropRole::Wall,
                               {rng_.Range(-250.0f, 250.0f), 1, rng_.Range(160.0f, 280.0f)},
                               {4, 2, 4}, t_.look.hazardStripe, rng_.Range(0.0f, 90.0f)));
    Prop sign;
    sign.name = "SpinningSign";
    sign.role = PropRole::Decor;
    sign.body = PropBody::None;
    sign.size = {6, 2, 0.3f};
    sign.position = {0, 9, -kHalfZ - 20};
    sign.motion = PropMotion::HurdleMover;
    sign.motionSpeed = 1.0f;
    sign.color = t_.look.railA;
    t_.props.push_back(sign);
  }

  void PlaceGifts() {
    // On the ring, at the foot of ramps, on the table-top and out in the corners.
    const Vector3 spots[] = {{-60, 0, -130},  {60, 0, -130}, {180, 0, 0},    {0, 0, 130},
                             {-180, 0, 0},    {60, 3, 30},   {-100, 0, -35}, {40, 0, -25},
                             {-30, 0, 50},    {250, 0, 250}, {-250, 0, 250}, {250, 0, -250},
                             {-250, 0, -250}, {100, 0, 70}};
    int index = 0;
    for (Vector3 spot : spots) {
      Prop gift = Block("Gift[" + std::to_string(index++) + "]", PropRole::Gift,
                        spot + Vector3{0, 0.7f, 0}, {1.4f, 1.4f, 1.4f}, t_.look.roadEdge);
      gift.tag = "Gift";
      gift.color = Color::Hex(0xffd23f);
      gift.body = PropBody::Light;
      gift.mass = 20;
      int parent = int(t_.props.size());
      t_.props.push_back(gift);
      Prop ribbon =
          Block("Ribbon", PropRole::Decor, {}, {1.45f, 1.45f, 0.3f}, Color::Hex(0xd7263d));
      ribbon.body = PropBody::None;
      ribbon.parent = parent;
      t_.props.push_back(ribbon);
    }
  }

  void PlaceTrees() {
    for (int i = 0; i < 40; ++i) {
      float x = rng_.Range(-kWall + 10, kWall - 10), z = rng_.Range(-kWall + 10, kWall - 10);
      // Keep the ring road and the middle clear.
      bool nearRing =
          std::fabs(std::fabs(x) - kHalfX) < 20 || std::fabs(std::fabs(z) - kHalfZ) < 20;
      if (nearRing || (std::fabs(x) < kHalfX + 20 && std::fabs(z) < kHalfZ + 20)) continue;
      Prop trunk;
      trunk.name = "Tree";
      trunk.role = PropRole::Decor;
      trunk.shape = PropShape::Cylinder;
      trunk.body = PropBody::Static;
      trunk.size = {0.7f, 4, 0.7f};
      trunk.position = {x, 2, z};
      trunk.color = Color::Hex(0x7a5230);
      int parent = int(t_.props.size());
      t_.props.push_back(trunk);
      Prop crown;
      crown.name = "Crown";
      crown.role = PropRole::Decor;
      crown.shape = PropShape::Sphere;
      crown.body = PropBody::None;
      crown.size = {4, 4, 4};
      crown.position = {0, 3, 0};
      crown.color = t_.look.decorAlt;
      crown.parent = parent;
      t_.props.push_back(crown);
    }
  }

  Rng rng_;
  TrackLayout t_;
  int ramps_ = 0;
};

}  // namespace

const char* PieceKindName(PieceKind kind) {
  switch (kind) {
    case PieceKind::Straight:
      return "straight";
    case PieceKind::Curve:
      return "curve";
    case PieceKind::Slope:
      return "slope";
    case PieceKind::Ramp:
      return "ramp";
    case PieceKind::Jump:
      return "jump";
  }
  return "?";
}

Vector3 ForwardOf(float heading) {
  float h = heading * kDeg2Rad;
  return {std::sin(h), 0, std::cos(h)};
}

Vector3 RightOf(float heading) {
  float h = heading * kDeg2Rad;
  return {std::cos(h), 0, -std::sin(h)};
}

float TrackDifficulty(int mode, int level) {
  if (mode == 2) return 0.25f + 0.75f * float(std::clamp(level, 0, kMode2Levels - 1)) / 29.0f;
  return float(std::clamp(level, 0, kMode1Levels - 1)) / 109.0f;
}

TrackLayout GenerateFreeRoam() { return FreeRoamGenerator().Build(); }

TrackLayout GenerateTrack(int mode, int level) {
  mode = mode == 2 ? 2 : 1;
  level = std::clamp(level, 0, (mode == 2 ? kMode2Levels : kMode1Levels) - 1);
  return TrackGenerator(mode, level).Build();
}

std::vector<int> TrackLayout::PropsTagged(const std::string& tag) const {
  std::vector<int> out;
  for (int i = 0; i < int(props.size()); ++i)
    if (props[i].tag == tag) out.push_back(i);
  return out;
}

int TrackLayout::CountTagged(const std::string& tag) const { return int(PropsTagged(tag).size()); }

Vector3 TrackLayout::WorldPosition(int prop) const {
  Vector3 p = props[prop].position;
  for (int parent = props[prop].parent; parent >= 0; parent = props[parent].parent)
    p = props[parent].position + engine::Quaternion::Euler(props[parent].euler) * p;
  return p;
}

float EstimatedCleanTime(const TrackLayout& layout, float topSpeed, float acceleration,
                         float lineScale) {
  const auto& w = layout.waypoints;
  if (w.size() < 2) return 0;
  // Follow the line from rest until the finish.
  float v = 0, time = 0;
  for (size_t i = 0; i + 1 < w.size(); ++i) {
    float ds = Vector3::Distance(w[i].position, w[i + 1].position);
    float cap = std::min(topSpeed, w[i + 1].speed * lineScale);
    float next = std::min(cap, std::sqrt(v * v + 2 * acceleration * ds));
    time += ds / std::max(0.5f, 0.5f * (v + next));
    v = next;
    if (layout.finishDistance > 0 && w[i + 1].distance >= layout.finishDistance) break;
  }
  return time;
}

uint64_t LayoutHash(const TrackLayout& t) {
  uint64_t h = 1469598103934665603ull;
  auto mix = [&h](const void* data, size_t n) {
    const auto* b = static_cast<const unsigned char*>(data);
    for (size_t i = 0; i < n; ++i) {
      h ^= b[i];
      h *= 1099511628211ull;
    }
  };
  auto f = [&](float v) { mix(&v, sizeof v); };
  auto v3 = [&](Vector3 v) {
    f(v.x);
    f(v.y);
    f(v.z);
  };
  auto col = [&](Color c) {
    f(c.r);
    f(c.g);
    f(c.b);
    f(c.a);
  };
  mix(&t.mode, sizeof t.mode);
  mix(&t.level, sizeof t.level);
  f(t.finishDistance);
  f(t.length);
  v3(t.spawn.position);
  f(t.spawn.heading);
  for (const RoadPiece& p : t.pieces) {
    int k = int(p.kind);
    mix(&k, sizeof k);
    f(p.startDistance);
    f(p.length);
    f(p.turn);
    f(p.radius);
    f(p.rise);
    f(p.gap);
    f(p.minSpeed);
  }
  for (const RoadSample& s : t.centre) {
    v3(s.position);
    f(s.heading);
    f(s.pitch);
    f(s.width);
    f(s.distance);
    mix(&s.surface, sizeof s.surface);
  }
  for (const RoadStrip& s : t.strips) {
    mix(&s.first, sizeof s.first);
    mix(&s.last, sizeof s.last);
  }
  for (const Prop& p : t.props) {
    mix(p.name.data(), p.name.size());
    mix(p.tag.data(), p.tag.size());
    int e[5] = {int(p.role), int(p.shape), int(p.body), int(p.motion), p.parent};
    mix(e, sizeof e);
    v3(p.position);
    v3(p.euler);
    v3(p.size);
    col(p.color);
    f(p.mass);
    f(p.motionSpeed);
    v3(p.motionDirection);
  }
  for (const Waypoint& w : t.waypoints) {
    v3(w.position);
    f(w.speed);
    f(w.distance);
  }
  return h;
}

}  // namespace scenes::tracks
