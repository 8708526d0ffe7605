/*
 * Turns a laid road into props: each Place function takes its positions from the centre line,
 * builds Prop records and appends them to the layout through AddProp. The centre line must be
 * complete before these functions run, and so must the finish distance and length for the finish,
 * checkpoints and end walls, and the strips for the rails. A prop's index is fixed when it is
 * appended, so a parent goes in before its children. Checkpoints come after the hazards, because
 * they need the plateaus as well as the clear zones.
 */
#include "scenes/tracks/track_furniture.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "scenes/tracks/centre_line.h"
#include "scenes/tracks/track_params.h"

namespace scenes::tracks::detail {
namespace {

using engine::kRad2Deg;

// Builds the wall without adding it to the layout. The width covers the road and both rails, so a
// 10 m road gets a 10.8 m wall and no gap at the sides. The 2 m box is raised by 1 m to stand on
// the surface.
Prop Wall(const TrackLayout& t, const char* name, float s) {
  Pose at = CentreAt(t, s);
  Prop w;
  w.name = name;
  w.role = PropRole::Wall;
  w.shape = PropShape::Box;
  w.body = PropBody::Static;
  w.size = {at.width + 2 * kRailThickness, 2.0f, 1.0f};
  w.position = at.position + Vector3{0, 1.0f, 0};
  w.euler = {0, at.heading, 0};
  w.color = t.look.railA;
  return w;
}

// The cheap distance tests come first, then the samples of the road. With a 40 m start zone the
// earliest place is 60 m, and the latest is 45 m before the finish. A plateau with zero offset
// stays on the centre line and therefore does not rule a place out.
bool CheckpointFits(const TrackLayout& t, const std::vector<Zone>& zones,
                    const std::vector<Plateau>& plateaus, float s) {
  if (s < kStartZone + 20 || s > t.finishDistance - 45) return false;
  if (Overlaps(zones, s - 5, s + 5)) return false;
  for (const Plateau& p : plateaus)
    if (p.offset != 0 && s > p.from - 12 && s < p.to + 12) return false;
  // Compares the road 3 m before and after the place: less than 0.12 m over 6 m allows a grade of
  // about 2 percent.
  float y0 = CentreAt(t, s - 3).position.y, y1 = CentreAt(t, s + 3).position.y;
  return std::fabs(y1 - y0) < 0.12f && Straightish(t, s - 3, s + 3);
}

// The box stops 0.3 m short of each road edge and hangs 0.02 m above the surface (0.82 minus half
// of 1.6), so the light body does not start out touching the rails or the road.
void AddCheckpoint(TrackLayout& t, float s, int index) {
  Pose at = CentreAt(t, s);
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
  c.color = t.look.checkpoint;
  AddProp(t, c);
}

void AddRail(TrackLayout& t, int from, int to, float side, int index) {
  const RoadSample& a = t.centre[from];
  const RoadSample& b = t.centre[to];
  // Puts the rail's inner face on the road edge: a 10 m road gives 5 + 0.2 = 5.2 m from the centre
  // to the middle of the rail.
  float out = side * (0.5f * a.width + 0.5f * kRailThickness);
  Vector3 p0 = a.position + RightOf(a.heading) * out;
  Vector3 p1 = b.position + RightOf(b.heading) * out;
  Vector3 d = p1 - p0;
  float flat = std::sqrt(d.x * d.x + d.z * d.z);
  Prop r;
  r.name = "Rail";
  r.role = PropRole::Rail;
  r.body = PropBody::Static;
  // The extra 0.15 m makes neighbouring boxes overlap slightly, which closes the joints where the
  // direction changes.
  r.size = {kRailThickness, kRailHeight, d.Magnitude() + 0.15f};
  r.position = (p0 + p1) * 0.5f + Vector3{0, 0.5f * kRailHeight, 0};
  // A positive turn about X tips +Z downward, so a climbing rail needs the negative angle.
  r.euler = {-std::atan2(d.y, flat) * kRad2Deg, std::atan2(d.x, d.z) * kRad2Deg, 0};
  r.color = index % 2 ? t.look.railB : t.look.railA;
  AddProp(t, r);
}

// Two posts and a banner across the road above the finish volume.
void AddFinishGate(TrackLayout& t, const Pose& at, float postOut) {
  Vector3 right = RightOf(at.heading);
  for (int side = -1; side <= 1; side += 2) {
    Prop post;
    post.name = side < 0 ? "FinishPostLeft" : "FinishPostRight";
    post.role = PropRole::FinishGate;
    post.shape = PropShape::Cylinder;
    post.body = PropBody::Static;
    post.size = {0.6f, 7.0f, 0.6f};
    post.position = at.position + right * (side * postOut) + Vector3{0, 3.5f, 0};
    post.color = t.look.finish;
    AddProp(t, post);
  }
  Prop banner;
  banner.name = "FinishBanner";
  banner.role = PropRole::FinishGate;
  banner.body = PropBody::None;
  banner.size = {2 * postOut, 1.2f, 0.3f};
  banner.position = at.position + Vector3{0, 6.4f, 0};
  banner.euler = {0, at.heading, 0};
  banner.color = t.look.finish;
  AddProp(t, banner);
}

// The confetti over the finish, grouped under the object the level run sets off.
void AddFinishEffects(TrackLayout& t, const Pose& at, float postOut) {
  Prop effects;
  effects.name = "FinishParticals";
  effects.tag = "FinishParticals";
  effects.role = PropRole::FinishEffect;
  effects.shape = PropShape::Empty;
  effects.body = PropBody::None;
  effects.visible = false;
  effects.position = at.position + Vector3{0, 7.0f, 0};
  effects.euler = {0, at.heading, 0};
  // The index is kept because both emitters name this prop as their parent; their positions are
  // then offsets from it, turned by its heading.
  int group = AddProp(t, effects);
  for (int side = -1; side <= 1; side += 2) {
    Prop confetti;
    confetti.name = side < 0 ? "Confetti[0]" : "Confetti[1]";
    confetti.role = PropRole::FinishEffect;
    confetti.shape = PropShape::Confetti;
    confetti.body = PropBody::None;
    confetti.size = {3, 4, 3};
    confetti.position = {side * postOut, 0.2f, 0};
    confetti.color = side < 0 ? t.look.railA : t.look.checkpoint;
    confetti.parent = group;
    AddProp(t, confetti);
  }
}

}  // namespace

void PlaceSpawnAndEnds(TrackLayout& t) {
  Pose at = CentreAt(t, kSpawnDistance);
  Prop spawn;
  spawn.name = "SpawnPoint";
  spawn.tag = "SpawnPoint";
  spawn.role = PropRole::Spawn;
  spawn.shape = PropShape::Empty;
  spawn.body = PropBody::None;
  spawn.visible = false;
  spawn.position = at.position + Vector3{0, kSpawnHeight, 0};
  spawn.euler = {0, at.heading, 0};
  t.spawn = {spawn.position, at.heading};
  AddProp(t, spawn);
  // The walls are 1 m thick and centred half a metre in, so their outer faces lie at the very ends
  // of the centre line.
  AddProp(t, Wall(t, "StartWall", 0.5f));
  AddProp(t, Wall(t, "EndWall", t.length - 0.5f));
}

void PlaceFinish(TrackLayout& t) {
  Pose at = CentreAt(t, t.finishDistance);
  Prop finish;
  finish.name = "Finish";
  finish.tag = "Finish";
  finish.role = PropRole::Finish;
  finish.shape = PropShape::Box;
  finish.body = PropBody::Trigger;
  finish.visible = false;
  // The volume is 4 m deep around the finish distance, so it begins 2 m before it.
  finish.size = {at.width + 1.0f, 6.0f, 4.0f};
  finish.position = at.position + Vector3{0, 3.0f, 0};
  finish.euler = {0, at.heading, 0};
  AddProp(t, finish);

  // The posts stand just outside the rails.
  float postOut = 0.5f * at.width + kRailThickness + 0.6f;
  // Gate and effects share postOut, which places each emitter above a post: 7.2 m up, over a post
  // 7 m tall.
  AddFinishGate(t, at, postOut);
  AddFinishEffects(t, at, postOut);
}

void PlaceCheckpoints(TrackLayout& t, const std::vector<Zone>& zones,
                      const std::vector<Plateau>& plateaus) {
  // A 1000 m finish gives 3 checkpoints aimed at 250, 500 and 750 m; anything under 640 m gives
  // one.
  int count = std::clamp(int(t.finishDistance / 320.0f), 1, 5);
  float span = t.finishDistance / float(count + 1);
  for (int k = 1; k <= count; ++k) {
    // Nearest fitting place to the even spacing, within half a spacing either way.
    float target = span * float(k);
    // Searches outward in 2 m steps, trying the earlier side first. Staying under half a spacing
    // keeps neighbouring searches apart, so two targets cannot pick the same place. A target with
    // no fitting place gets no checkpoint.
    for (float off = 0; off < 0.5f * span; off += 2.0f) {
      float s = CheckpointFits(t, zones, plateaus, target - off)   ? target - off
                : CheckpointFits(t, zones, plateaus, target + off) ? target + off
                                                                   : -1.0f;
      if (s < 0) continue;
      // Numbering by the checkpoints already placed keeps the names consecutive when a target is
      // skipped.
      AddCheckpoint(t, s, t.CountTagged("checkpoint"));
      break;
    }
  }
}

// Walks each strip on its own, so no rail bridges the gap between two strips. The counter runs on
// across sides and strips and alternates the two colours.
void PlaceRails(TrackLayout& t) {
  int rail = 0;
  for (const RoadStrip& strip : t.strips) {
    for (int side = -1; side <= 1; side += 2) {
      int i = strip.first;
      while (i < strip.last) {
        // Merge segments that run in one direction into one box.
        int j = i + 1;
        Vector3 dir0 = (t.centre[j].position - t.centre[i].position).Normalized();
        while (j < strip.last) {
          Vector3 dir = (t.centre[j + 1].position - t.centre[j].position).Normalized();
          // Compares with the run's first segment, not the previous one, so a gentle bend cannot
          // drift away from the box. The limit is about a quarter of a degree.
          if (Vector3::Dot(dir, dir0) < 0.99999f) break;
          ++j;
        }
        AddRail(t, i, j, float(side), rail++);
        i = j;
      }
    }
  }
}

void PlaceFloor(TrackLayout& t) {
  // The bounds start inverted so that the first sample replaces them; the centre line must hold at
  // least one sample.
  Vector3 lo{1e9f, 0, 1e9f}, hi{-1e9f, 0, -1e9f};
  for (const RoadSample& s : t.centre) {
    lo.x = std::min(lo.x, s.position.x);
    lo.z = std::min(lo.z, s.position.z);
    hi.x = std::max(hi.x, s.position.x);
    hi.z = std::max(hi.z, s.position.z);
  }
  const float margin = 150;
  Prop floor;
  floor.name = t.mode == 2 ? "Lava" : "Water";
  floor.tag = "gameover";
  floor.role = PropRole::Floor;
  floor.body = PropBody::Static;
  floor.size = {hi.x - lo.x + 2 * margin, 2.0f, hi.z - lo.z + 2 * margin};
  // With a height of 2 m and its centre at -1, the floor's top lies at y = 0.
  floor.position = {0.5f * (lo.x + hi.x), -1.0f, 0.5f * (lo.z + hi.z)};
  floor.color = t.look.floor;
  AddProp(t, floor);
}

}  // namespace scenes::tracks::detail
