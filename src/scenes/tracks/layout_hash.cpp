/*
 * Folds a layout into one 64-bit number by xoring in each byte and then multiplying, as FNV-1a
 * does, so that layouts can be compared by a single value. Order counts as well as content: mixing
 * another field or moving one changes the result even for an unchanged layout.
 */
#include "scenes/tracks/track_layout.h"

namespace scenes::tracks {

uint64_t LayoutHash(const TrackLayout& t) {
  uint64_t h = 1469598103934665603ull;
  auto mix = [&h](const void* data, size_t n) {
    const auto* b = static_cast<const unsigned char*>(data);
    for (size_t i = 0; i < n; ++i) {
      h ^= b[i];
      h *= 1099511628211ull;
    }
  };
  // Structs go in field by field, because padding bytes between fields hold no defined value and
  // would make equal layouts differ.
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
    // Widened to int, so the bytes mixed do not depend on the enum's underlying type.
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
