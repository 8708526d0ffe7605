/*
 * Fills one layout step by step: first the ring road's centre line and its waypoints, then props
 * appended to a single list. A child prop names its parent by index in that list, so parents go in
 * first and the list must not be reordered afterwards. Obstacles and trees share one random stream
 * with a constant seed, so adding or removing a draw moves what is drawn later. Build moves the
 * layout out, so a generator serves for one call.
 */
#include <cmath>
#include <string>
#include <utility>
#include <vector>

#include "scenes/tracks/centre_line.h"
#include "scenes/tracks/clean_line.h"
#include "scenes/tracks/track_layout.h"
#include "scenes/tracks/track_params.h"
#include "scenes/tracks/track_rng.h"

namespace scenes::tracks {
namespace {

using namespace detail;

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
  // Keeps the road just above the ground's top face at y = 0, since two faces in one plane would
  // flicker.
  static constexpr float kRoadLift = 0.03f;

  // Four straights and four quarter turns close the loop: 260 along x and 160 along z, twice each,
  // plus a full circle of radius 50, about 1154 in all. The last corner ends at the starting point
  // (-130, -130); changing one side alone would leave the ring open.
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
    // Stops short of the full length, because the ring ends where it starts and a waypoint there
    // would double the first.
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
    // The first two walls run along x at z = -300 and 300, the other two along z. The extra 2 in
    // length makes them overlap at the corners, so no gap is left.
    for (int i = 0; i < 4; ++i) {
      bool alongX = i < 2;
      float sign = i % 2 ? 1.0f : -1.0f;
      Vector3 pos = alongX ? Vector3{0, 1.5f, sign * kWall} : Vector3{sign * kWall, 1.5f, 0};
      Vector3 size = alongX ? Vector3{2 * kWall + 2, 3, 2} : Vector3{2, 3, 2 * kWall + 2};
      t_.props.push_back(Block("BoundaryWall", PropRole::Wall, pos, size, t_.look.railA));
    }
  }

  // The foot lies on the low edge; the wedge climbs from there along the heading, over size.z up
  // to size.y.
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
      // The landing's foot is its far end, hence its own length of 18 in the sum. The first pair
      // climbs from x = -30 to -16, leaves a gap of 14, and lands from -2 down to 16.
      AddRamp(foot + fwd * (14 + p[3] + 18), p[2] + 180, {10, 2.5f, 18});
    }
    // A table-top with a way up and a way down.
    t_.props.push_back(
        Block("TableTop", PropRole::Ramp, {60, 1.5f, 30}, {20, 3, 20}, t_.look.decor));
    // Each foot lies one ramp length out from the table, so the high edges meet it at z = 20 and z
    // = 40, level with its top at 3.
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
    // Each stack is a pyramid of 3, 2 and 1 crates. A level shifts by half the spacing of 1.3, so
    // the second row sits at 0.65 and 1.95, over the joints of the row below.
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
      // Placed relative to the gift, so a zero position centres it; 1.45 against the gift's 1.4
      // lets it show on the faces.
      Prop ribbon =
          Block("Ribbon", PropRole::Decor, {}, {1.45f, 1.45f, 0.3f}, Color::Hex(0xd7263d));
      ribbon.body = PropBody::None;
      ribbon.parent = parent;
      t_.props.push_back(ribbon);
    }
  }

  void PlaceTrees() {
    // Forty tries, not forty trees: a rejected point is dropped without drawing another.
    for (int i = 0; i < 40; ++i) {
      float x = rng_.Range(-kWall + 10, kWall - 10), z = rng_.Range(-kWall + 10, kWall - 10);
      // Keep the ring road and the middle clear.
      bool nearRing =
          std::fabs(std::fabs(x) - kHalfX) < 20 || std::fabs(std::fabs(z) - kHalfZ) < 20;
      // The bands around the ring's sides run across the whole park, beyond the corners too: (250,
      // 120) is dropped because z is within 20 of 130, while (250, 60) gets its tree.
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
      // Relative to the trunk's centre at y = 2, so the crown is centred at 5 and its lower part
      // covers the trunk's top at 4.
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

TrackLayout GenerateFreeRoam() { return FreeRoamGenerator().Build(); }

}  // namespace scenes::tracks
