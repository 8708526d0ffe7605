/*
 * Checks generated tracks as plain data, with no world or physics running. Most tests walk one
 * shared list of layouts, built on first use and only read afterwards, so the tests do not depend
 * on each other's order. From each layout they compare props, waypoints, centre samples and road
 * strips with each other, using distances across the ground. Totals gathered over the whole list
 * guard the loops that would otherwise pass when nothing matched. Tests that need clamped input, a
 * repeat run or the free roam map call the generators themselves.
 */
#include "scenes/tracks/track_layout.h"

#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <vector>

using namespace scenes::tracks;
using engine::Quaternion;

namespace {

struct TrackId {
  int mode, level;
};

// The order matters to whoever indexes the list: mode 1 comes first, so entry 40 is mode 1 level
// 40, and mode 2 starts at entry kMode1Levels.
std::vector<TrackId> AllTracks() {
  std::vector<TrackId> ids;
  for (int i = 0; i < kMode1Levels; ++i) ids.push_back({1, i});
  for (int i = 0; i < kMode2Levels; ++i) ids.push_back({2, i});
  return ids;
}

// Generated once: the whole suite reads the same 140 layouts.
const std::vector<TrackLayout>& Layouts() {
  // The lambda runs on the first call only, so a filtered run that never asks for the layouts does
  // not pay for generating them. References into the list stay valid until the program ends.
  static const std::vector<TrackLayout> layouts = [] {
    std::vector<TrackLayout> out;
    for (TrackId id : AllTracks()) out.push_back(GenerateTrack(id.mode, id.level));
    return out;
  }();
  return layouts;
}

std::string Label(const TrackLayout& t) {
  return "mode " + std::to_string(t.mode) + " level " + std::to_string(t.level);
}

// Height is left out on purpose: (0, 5, 0) and (3, 0, 4) are 5 apart, however far one lies above
// the other.
float Flat(Vector3 a, Vector3 b) { return std::hypot(a.x - b.x, a.z - b.z); }

// How far a vehicle on the line at `p` keeps from the hazard prop `i` across the ground, or a
// large number when the two never share a height.
float Clearance(const TrackLayout& t, int i, Vector3 p) {
  const Prop& h = t.props[i];
  Vector3 c = t.WorldPosition(i);
  float halfHeight = 0.5f * h.size.y;
  // The prop matters only if it reaches into the band from 0.5 below `p` to 2.5 above it. A box 1
  // high centred 4 above `p` starts at 3.5 and is ignored; the huge result then passes any
  // minimum.
  if (c.y + halfHeight < p.y - 0.5f || c.y - halfHeight > p.y + 2.5f) return 1e9f;
  // A prop with no motion of its own still sweeps when its direct parent moves.
  bool swept = h.motion != PropMotion::None ||
               (h.parent >= 0 && t.props[h.parent].motion != PropMotion::None);
  if (swept) {
    // A moving prop is measured from its own centre, a still child from its moving parent. The
    // swept area is taken as a circle: a 4 by 1 arm centred 2 from the pivot reaches 2 + 2 = 4.
    // The result is negative when `p` is inside that circle, which fails a minimum too.
    Vector3 pivot = h.parent >= 0 && h.motion == PropMotion::None ? t.WorldPosition(h.parent) : c;
    float reach = 0.5f * std::max(h.size.x, h.size.z) + Flat(c, pivot);
    return Flat(p, pivot) - reach;
  }
  if (h.shape == PropShape::Cylinder) return Flat(p, c) - 0.5f * h.size.x;
  // An upright box turned about Y: distance to its footprint rectangle.
  Quaternion inv = Quaternion::Euler(0, h.euler.y, 0).Inverse();
  // Undoing the turn brings the point into the box's own axes, where each side can be compared
  // with half the size. Both heights are zeroed, so only the ground offset is turned.
  Vector3 local = inv * (Vector3{p.x, 0, p.z} - Vector3{c.x, 0, c.z});
  // Zero while the point is within the box's extent on that axis. For a box 4 wide, local x = 5
  // gives 3 and local x = 1 gives 0; a point inside on both axes ends with a distance of 0.
  float dx = std::max(0.0f, std::fabs(local.x) - 0.5f * h.size.x);
  float dz = std::max(0.0f, std::fabs(local.z) - 0.5f * h.size.z);
  return std::hypot(dx, dz);
}

}  // namespace

TEST(TrackLayout, SameTrackEveryTimeAndEveryTrackItsOwn) {
  std::map<uint64_t, std::string> seen;
  for (const TrackLayout& t : Layouts()) {
    // Generating the track a second time shows that the result depends on mode and level alone,
    // not on what was generated before it.
    EXPECT_EQ(LayoutHash(t), LayoutHash(GenerateTrack(t.mode, t.level))) << Label(t);
    // emplace keeps the entry already there when the hash is known, so `it` still names the
    // earlier track and the message can give both.
    auto [it, fresh] = seen.emplace(LayoutHash(t), Label(t));
    EXPECT_TRUE(fresh) << Label(t) << " repeats " << it->second;
  }
  EXPECT_EQ(LayoutHash(GenerateFreeRoam()), LayoutHash(GenerateFreeRoam()));
}

TEST(TrackLayout, OutOfRangeLevelsAreClampedIntoTheirMode) {
  EXPECT_EQ(LayoutHash(GenerateTrack(1, 500)), LayoutHash(GenerateTrack(1, 109)));
  EXPECT_EQ(LayoutHash(GenerateTrack(1, -3)), LayoutHash(GenerateTrack(1, 0)));
  EXPECT_EQ(LayoutHash(GenerateTrack(2, 30)), LayoutHash(GenerateTrack(2, 29)));
  // An unknown mode falls back to 1 and is not clamped to the nearest one, which would be 2 for an
  // input of 7.
  EXPECT_EQ(GenerateTrack(7, 4).mode, 1);
}

TEST(TrackLayout, OneSpawnOneFinishAndItsEffects) {
  for (const TrackLayout& t : Layouts()) {
    SCOPED_TRACE(Label(t));
    // The counts are asserted, not just expected, because the lookups below take element [0] of
    // each tag's list and must not run on an empty one.
    ASSERT_EQ(t.CountTagged("SpawnPoint"), 1);
    ASSERT_EQ(t.CountTagged("Finish"), 1);
    const Prop& finish = t.props[t.PropsTagged("Finish")[0]];
    EXPECT_EQ(finish.body, PropBody::Trigger);
    EXPECT_FALSE(finish.visible);
    ASSERT_EQ(t.CountTagged("FinishParticals"), 1);
    int effects = t.PropsTagged("FinishParticals")[0];
    int children = 0;
    // Props name their parent by index into the same list, so each comparison adds 1 for a direct
    // child of the effects prop.
    for (const Prop& p : t.props) children += p.parent == effects;
    EXPECT_GE(children, 1);
    EXPECT_GE(t.CountTagged("checkpoint"), 1);
    // The spawn faces down the road, inside it, at its start.
    const Prop& spawn = t.props[t.PropsTagged("SpawnPoint")[0]];
    EXPECT_LT(Flat(spawn.position, t.centre.front().position), 15.0f);
    EXPECT_LT(t.spawn.position.y - t.centre.front().position.y, 2.0f);
    // More than 30 of road must remain behind the finish, so a vehicle does not run off the end as
    // it crosses.
    EXPECT_LT(t.finishDistance, t.length - 30);
  }
}

TEST(TrackLayout, WaypointsRunConnectedFromTheSpawnThroughTheFinish) {
  for (const TrackLayout& t : Layouts()) {
    SCOPED_TRACE(Label(t));
    ASSERT_GE(t.waypoints.size(), 20u);
    EXPECT_LT(Flat(t.waypoints.front().position, t.spawn.position), 3.0f);
    for (size_t i = 0; i + 1 < t.waypoints.size(); ++i) {
      float step = Vector3::Distance(t.waypoints[i].position, t.waypoints[i + 1].position);
      // The lower bound rules out doubled points, which would leave a follower with no direction;
      // the upper one rules out holes in the line.
      ASSERT_GT(step, 0.5f) << "waypoint " << i;
      ASSERT_LT(step, 6.0f) << "waypoint " << i;
      ASSERT_GT(t.waypoints[i].speed, 5.0f) << "waypoint " << i;
    }
    // Some waypoint lies inside the finish volume, and the line goes on past it.
    const Prop& finish = t.props[t.PropsTagged("Finish")[0]];
    // The finish may be turned any way, so waypoints are brought into its own axes before the
    // comparison with half its size.
    Quaternion inv = Quaternion::Euler(finish.euler).Inverse();
    int inside = 0, beyond = 0;
    for (const Waypoint& w : t.waypoints) {
      Vector3 local = inv * (w.position + Vector3{0, 0.5f, 0} - finish.position);
      if (std::fabs(local.x) < 0.5f * finish.size.x && std::fabs(local.y) < 0.5f * finish.size.y &&
          std::fabs(local.z) < 0.5f * finish.size.z)
        ++inside;
      // Local z grows in the direction of travel, so this counts points past the exit face: for a
      // volume 4 deep, those with z above 2.
      if (local.z > 0.5f * finish.size.z) ++beyond;
    }
    EXPECT_GE(inside, 1);
    EXPECT_GE(beyond, 3);
  }
}

TEST(TrackLayout, HazardsLeaveTheCleanLineRoom) {
  int hazards = 0;
  for (const TrackLayout& t : Layouts()) {
    SCOPED_TRACE(Label(t));
    for (int i : t.PropsTagged("gameover")) {
      // The floor shares the hazards' tag but lies under the whole road, so it has a test of its
      // own.
      if (t.props[i].role == PropRole::Floor) continue;
      ++hazards;
      for (size_t k = 0; k + 1 < t.waypoints.size(); ++k) {
        // Every metre of the line, not only the waypoints themselves.
        for (float u = 0; u < 1.0f; u += 0.25f) {
          // u takes 0, 0.25, 0.5 and 0.75; 1 is left out because it is the next segment's start.
          // Waypoints 4 apart give one check per metre.
          Vector3 p = Vector3::Lerp(t.waypoints[k].position, t.waypoints[k + 1].position, u);
          ASSERT_GE(Clearance(t, i, p), 2.0f) << t.props[i].name << " near waypoint " << k;
        }
      }
    }
  }
  EXPECT_GT(hazards, 500);
}

TEST(TrackLayout, HazardFloorLiesBelowTheWholeRoad) {
  for (const TrackLayout& t : Layouts()) {
    SCOPED_TRACE(Label(t));
    int floors = 0;
    for (int i : t.PropsTagged("gameover")) {
      const Prop& f = t.props[i];
      if (f.role != PropRole::Floor) continue;
      ++floors;
      for (const RoadSample& s : t.centre) {
        // The term in brackets is the floor's top face. The 0.01 absorbs rounding for samples
        // lying exactly kDeckHeight above it.
        EXPECT_GT(s.position.y - (f.position.y + 0.5f * f.size.y), kDeckHeight - 0.01f);
        EXPECT_LT(std::fabs(s.position.x - f.position.x), 0.5f * f.size.x);
        EXPECT_LT(std::fabs(s.position.z - f.position.z), 0.5f * f.size.z);
      }
    }
    EXPECT_EQ(floors, 1);
  }
}

TEST(TrackLayout, RoadNeverCrossesItself) {
  for (const TrackLayout& t : Layouts()) {
    SCOPED_TRACE(Label(t));
    // Bucket the samples on a 10 m grid; samples far apart along the road must be far apart
    // on the ground too.
    std::map<std::pair<int, int>, std::vector<int>> grid;
    for (int i = 0; i < int(t.centre.size()); ++i) {
      const Vector3& p = t.centre[i].position;
      // floor and not a bare cast: x = -3 belongs in cell -1, while a cast would round it to 0 and
      // merge it with x = 3.
      grid[{int(std::floor(p.x / 10)), int(std::floor(p.z / 10))}].push_back(i);
    }
    for (int i = 0; i < int(t.centre.size()); ++i) {
      const RoadSample& a = t.centre[i];
      int gx = int(std::floor(a.position.x / 10)), gz = int(std::floor(a.position.z / 10));
      // Two cells each way find every sample within 20 m, wherever `a` lies in its own cell.
      for (int dx = -2; dx <= 2; ++dx)
        for (int dz = -2; dz <= 2; ++dz)
          for (int j : grid[{gx + dx, gz + dz}]) {
            const RoadSample& b = t.centre[j];
            // Neighbours along the road are close by nature and are skipped: on a road 10 wide,
            // anything less than 30 ahead. Samples behind `a` give a negative difference and are
            // skipped too, so each pair is tested once.
            if (b.distance - a.distance < 3 * a.width) continue;
            // Two half widths, a rail on each of the facing sides and 1 to spare must fit between
            // the centre lines.
            ASSERT_GT(Flat(a.position, b.position), a.width + 2 * kRailThickness + 1)
                << "samples " << i << " and " << j;
          }
    }
  }
}

TEST(TrackLayout, JumpsCanBeClearedAndAreApproachedFastEnough) {
  int jumps = 0;
  for (const TrackLayout& t : Layouts()) {
    SCOPED_TRACE(Label(t));
    int pieceJumps = 0;
    for (const RoadPiece& p : t.pieces) {
      if (p.kind != PieceKind::Jump) continue;
      ++pieceJumps;
      EXPECT_LE(p.minSpeed, 19.0f);
      EXPECT_GT(p.gap, 2.9f);
      // The line's speed at the take-off, found by the nearest waypoint.
      float takeoff = p.startDistance + 12.0f;
      const RoadSample* lip = nullptr;
      for (const RoadSample& s : t.centre)
        if (std::fabs(s.distance - takeoff) < 0.01f) lip = &s;
      ASSERT_NE(lip, nullptr);
      float best = 1e9f, speed = 0;
      for (const Waypoint& w : t.waypoints) {
        float d = Flat(w.position, lip->position);
        if (d < best) best = d, speed = w.speed;
      }
      // The line must carry 30% more than the jump needs: a minimum of 15 asks for at least 19.5.
      EXPECT_GE(speed, p.minSpeed * 1.3f);
    }
    jumps += pieceJumps;
    // Each jump splits the road surface once.
    EXPECT_EQ(int(t.strips.size()), pieceJumps + 1);
  }
  EXPECT_GT(jumps, 50);
}

TEST(TrackLayout, DifficultyRisesWithTheLevel) {
  const float vehicle0 = 100.0f / 3.6f;  // top speed of the first vehicle
  const auto& all = Layouts();
  // Speeds go in as metres per second, hence the divisions by 3.6: 100 km/h is about 27.8. A track
  // that is not in the list yields 0.
  auto time = [&](int mode, int level, float top, float accel = 4, float skill = 1) {
    for (const TrackLayout& t : all)
      if (t.mode == mode && t.level == level) return EstimatedCleanTime(t, top, accel, skill);
    return 0.0f;
  };
  // The autopilot in the first vehicle: early levels well inside three stars, the last ones
  // out of reach.
  for (int level = 0; level < 10; ++level) EXPECT_LT(time(1, level, vehicle0), 40.0f) << level;
  for (int level = 100; level < 110; ++level) EXPECT_GT(time(1, level, vehicle0), 60.0f) << level;
  for (int level = 25; level < 30; ++level) EXPECT_GT(time(2, level, vehicle0), 60.0f) << level;
  // A skilled driver at nitro pace (210 km/h) makes three stars on the last levels.
  EXPECT_LT(time(1, 109, 210.0f / 3.6f, 6, 1.25f), 60.0f);
  EXPECT_LT(time(2, 29, 210.0f / 3.6f, 6, 1.25f), 60.0f);
  // The range is half open, so (1, 0, 10) averages levels 0 to 9. It uses the distance to the
  // finish, not the full road length.
  auto meanLength = [&](int mode, int from, int to) {
    float sum = 0;
    for (const TrackLayout& t : all)
      if (t.mode == mode && t.level >= from && t.level < to) sum += t.finishDistance;
    return sum / float(to - from);
  };
  EXPECT_LT(meanLength(1, 0, 10), meanLength(1, 50, 60));
  EXPECT_LT(meanLength(1, 50, 60), meanLength(1, 100, 110));
  EXPECT_LT(meanLength(2, 0, 10), meanLength(2, 20, 30));
  auto hazards = [&](int mode, int level) {
    for (const TrackLayout& t : all)
      if (t.mode == mode && t.level == level) return t.CountTagged("gameover");
    return 0;
  };
  EXPECT_LT(hazards(1, 0), hazards(1, 109));
}

TEST(TrackLayout, ModeTwoHasItsOwnLook) {
  // Both tracks use the same level number, so a difference in look comes from the mode.
  TrackLayout a = GenerateTrack(1, 5), b = GenerateTrack(2, 5);
  EXPECT_NE(a.look.name, b.look.name);
  EXPECT_NE(a.look.road, b.look.road);
  EXPECT_NE(a.look.skyTop, b.look.skyTop);
  EXPECT_NE(a.look.floor, b.look.floor);
}

TEST(TrackLayout, MoversCarryTheirMotion) {
  int hurdles = 0, rotators = 0;
  for (const TrackLayout& t : Layouts()) {
    for (const Prop& p : t.props) {
      if (p.motion == PropMotion::HurdleMover) {
        ++hurdles;
        EXPECT_NE(p.motionSpeed, 0.0f);
        EXPECT_EQ(p.body, PropBody::Kinematic);
      }
      if (p.motion == PropMotion::Rotator) {
        ++rotators;
        // Rejects a missing axis, whose squared length is 0, while a unit axis gives 1.
        EXPECT_GT(p.motionDirection.SqrMagnitude(), 0.5f);
      }
    }
  }
  EXPECT_GT(hurdles, 20);
  EXPECT_GT(rotators, 20);
}

TEST(TrackLayout, RoadMeshesCoverEveryStripFacingOutward) {
  const TrackLayout& t = Layouts()[40];
  for (const RoadStrip& strip : t.strips) {
    MeshData m = BuildRoadMesh(t, strip);
    ASSERT_EQ(m.positions.size(), m.normals.size());
    ASSERT_EQ(m.indices.size() % 3, 0u);
    int segments = strip.last - strip.first;
    // Four quads for each segment and two more for the strip, at six indices a quad: 10 segments
    // make 42 quads and 252 indices.
    EXPECT_EQ(m.indices.size(), size_t(segments * 4 + 2) * 6);
    for (size_t i = 0; i < m.indices.size(); i += 3) {
      Vector3 a = m.positions[m.indices[i]], b = m.positions[m.indices[i + 1]],
              c = m.positions[m.indices[i + 2]];
      // The winding order gives this normal. It must point to the same side as the stored one, or
      // the face would be culled or lit from behind; a triangle without area gives 0 and fails as
      // well.
      Vector3 n = Vector3::Cross(b - a, c - a);
      ASSERT_GT(Vector3::Dot(n, m.normals[m.indices[i]]), 0.0f) << "triangle " << i / 3;
    }
    EXPECT_FALSE(BuildEdgeLineMesh(t, strip).indices.empty());
  }
  // A strip that ends before it starts, or runs past the last sample, must give an empty mesh and
  // not read outside the samples.
  EXPECT_TRUE(BuildRoadMesh(t, RoadStrip{5, 2}).indices.empty());
  EXPECT_TRUE(BuildRoadMesh(t, RoadStrip{0, 1 << 20}).indices.empty());
}

// Free roam has nothing to win or lose on the map, hence no finish and no hazard among its props.
TEST(FreeRoamLayout, OpenMapWithRampsAndGifts) {
  TrackLayout m = GenerateFreeRoam();
  EXPECT_EQ(m.mode, 3);
  EXPECT_GE(m.CountTagged("Gift"), 10);
  EXPECT_EQ(m.CountTagged("Finish"), 0);
  EXPECT_EQ(m.CountTagged("gameover"), 0);
  int ramps = 0;
  for (const Prop& p : m.props) ramps += p.role == PropRole::Ramp;
  EXPECT_GE(ramps, 8);
  // The ring road closes on itself and the vehicle starts on it.
  EXPECT_LT(Flat(m.centre.front().position, m.centre.back().position), 0.5f);
  EXPECT_LT(Flat(m.spawn.position, m.waypoints.front().position), 25.0f);
  EXPECT_FALSE(m.roadCollides);
  for (const Prop& p : m.props)
    if (p.role == PropRole::Gift) {
      EXPECT_LT(std::fabs(p.position.x), 300.0f);
      EXPECT_LT(std::fabs(p.position.z), 300.0f);
    }
}
