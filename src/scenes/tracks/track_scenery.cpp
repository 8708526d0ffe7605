/*
 * Fills a generated track layout with decoration. PlaceScenery walks the road strips to stand
 * piers under the deck, then steps along the centre line and puts a landmark beside the road, on
 * alternating sides. All of it goes into the layout through AddProp as props without a body. The
 * gaps and sizes come from the caller's Rng, so adding, dropping or reordering a draw changes
 * everything drawn from that generator afterwards.
 */
#include "scenes/tracks/track_scenery.h"

#include "scenes/tracks/centre_line.h"
#include "scenes/tracks/track_params.h"

namespace scenes::tracks::detail {
namespace {

void AddWindmill(TrackLayout& t, Rng& rng, float s, float side) {
  Pose at = CentreAt(t, s);
  Vector3 base = at.position + RightOf(at.heading) * (side * (0.5f * at.width + 14.0f));
  // The tower stands from y = 0 to 10 above the road: with the road at 4 it is 14 high and centred
  // at 7.
  float height = base.y + 10.0f;
  Prop tower;
  tower.name = "Windmill";
  tower.role = PropRole::Decor;
  tower.shape = PropShape::Cylinder;
  tower.body = PropBody::None;
  tower.size = {2.0f, height, 2.0f};
  tower.position = {base.x, 0.5f * height, base.z};
  tower.color = t.look.decor;
  int towerIndex = AddProp(t, tower);
  Prop hub;
  hub.name = "Rotor";
  hub.role = PropRole::Decor;
  hub.shape = PropShape::Sphere;
  hub.body = PropBody::None;
  hub.size = {1.2f, 1.2f, 1.2f};
  // Relative to the tower's centre, so half the height up puts the rotor at the top.
  hub.position = {0, 0.5f * height, -1.4f};
  hub.euler = {0, at.heading - 90.0f * side, 0};
  hub.motion = PropMotion::Rotator;
  hub.motionSpeed = rng.Range(40.0f, 80.0f);
  hub.motionDirection = {0, 0, 1};
  hub.color = t.look.railA;
  hub.parent = towerIndex;
  int hubIndex = AddProp(t, hub);
  for (int blade = 0; blade < 3; ++blade) {
    Prop b;
    b.name = "Blade";
    b.role = PropRole::Decor;
    b.body = PropBody::None;
    b.size = {0.8f, 7.0f, 0.15f};
    b.euler = {0, 0, blade * 120.0f};
    // Half the blade's length of 7, turned with the blade, so the inner end of each sits at the
    // hub's centre.
    b.position = engine::Quaternion::Euler(b.euler) * Vector3{0, 3.5f, 0};
    b.color = t.look.railB;
    b.parent = hubIndex;
    AddProp(t, b);
  }
}

void AddSpire(TrackLayout& t, Rng& rng, float s, float side) {
  Pose at = CentreAt(t, s);
  Vector3 base = at.position + RightOf(at.heading) * (side * (0.5f * at.width + 18.0f));
  float height = base.y + rng.Range(6.0f, 22.0f);
  Prop spire;
  spire.name = "Spire";
  spire.role = PropRole::Decor;
  spire.shape = PropShape::Cylinder;
  spire.body = PropBody::None;
  // Braces evaluate left to right, which fixes the order of these two draws.
  spire.size = {rng.Range(5.0f, 9.0f), height, rng.Range(5.0f, 9.0f)};
  spire.position = {base.x, 0.5f * height, base.z};
  spire.color = t.look.decor;
  AddProp(t, spire);
  Prop beacon;
  beacon.name = "Beacon";
  beacon.role = PropRole::Decor;
  beacon.shape = PropShape::Sphere;
  beacon.body = PropBody::None;
  beacon.size = {1.0f, 1.0f, 1.0f};
  beacon.position = {base.x, height + 0.8f, base.z};
  beacon.color = t.look.decorAlt;
  AddProp(t, beacon);
}

}  // namespace

void PlaceScenery(TrackLayout& t, Rng& rng) {
  // Piers under the deck, and beside the road the family's landmarks.
  for (const RoadStrip& strip : t.strips) {
    // A strip from sample 0 to 30 gets piers at 3, 15 and 27; one spanning fewer than 6 samples
    // gets none.
    for (int i = strip.first + 3; i <= strip.last - 3; i += 12) {
      const RoadSample& s = t.centre[i];
      float h = s.position.y - kRoadThickness;
      Prop pier;
      pier.name = "Pier";
      pier.role = PropRole::Decor;
      pier.shape = PropShape::Cylinder;
      pier.body = PropBody::None;
      pier.size = {1.6f, h, 1.6f};
      pier.position = {s.position.x, 0.5f * h, s.position.z};
      pier.color = t.look.decor;
      AddProp(t, pier);
    }
  }
  float side = 1;
  // A track of 180 or shorter gets no landmark.
  for (float s = 120; s < t.length - 60; s += rng.Range(160.0f, 260.0f), side = -side) {
    if (t.mode == 2)
      AddSpire(t, rng, s, side);
    else
      AddWindmill(t, rng, s, side);
  }
}

}  // namespace scenes::tracks::detail
