/*
 * Turns a strip of centre-line samples into triangles: a closed slab for the road and two thin
 * bands above it for the edge lines. Both builders take neighbouring samples in pairs, get their
 * left and right points from EdgeAt and hand quads to AddQuad, which settles the facing. A strip
 * includes its last index, so it needs at least two samples; a bad range gives an empty mesh.
 */
#include <array>
#include <cmath>

#include "scenes/tracks/track_layout.h"

namespace scenes::tracks {
namespace {

// Adds the quad a-b-c-d (in order around its edge) facing `outward`.
using engine::Vector2;

// Adds the quad a-b-c-d (in order around its edge) facing `outward`, with the texture
// coordinates of its corners.
void AddQuad(MeshData& m, Vector3 a, Vector3 b, Vector3 c, Vector3 d, Vector3 outward,
             std::array<Vector2, 4> uv = {}) {
  Vector3 n = Vector3::Cross(b - a, c - a).Normalized();
  if (Vector3::Dot(n, outward) < 0) {
    // Swapping b and d reverses both triangles yet keeps the a-c diagonal; the texture corners
    // have to move with them.
    std::swap(b, d);
    std::swap(uv[1], uv[3]);
    n = -n;
  }
  // Corners a, b and c in one line give no usable normal, so the wanted direction takes its place.
  if (n.SqrMagnitude() < 0.5f) n = outward.Normalized();
  uint32_t base = uint32_t(m.positions.size());
  Vector3 corners[4] = {a, b, c, d};
  // Quads do not share vertices, so each face keeps its own flat normal and the slab's edges stay
  // sharp.
  for (int i = 0; i < 4; ++i) {
    m.positions.push_back(corners[i]);
    m.normals.push_back(n);
    m.uvs.push_back(uv[size_t(i)]);
  }
  for (uint32_t i : {0u, 1u, 2u, 0u, 2u, 3u}) m.indices.push_back(base + i);
}

struct Edge {
  Vector3 left, right;
};

Edge EdgeAt(const RoadSample& s, float inset, float lift) {
  Vector3 r = RightOf(s.heading) * (0.5f * s.width - inset);
  Vector3 up{0, lift, 0};
  return {s.position - r + up, s.position + r + up};
}

}  // namespace

MeshData BuildRoadMesh(const TrackLayout& layout, const RoadStrip& strip) {
  MeshData m;
  const auto& c = layout.centre;
  if (strip.first < 0 || strip.last >= int(c.size()) || strip.last <= strip.first) return m;
  const Vector3 up{0, 1, 0}, down{0, -kRoadThickness, 0};
  for (int i = strip.first; i < strip.last; ++i) {
    Edge a = EdgeAt(c[i], 0, 0), b = EdgeAt(c[i + 1], 0, 0);
    Vector3 right = RightOf(0.5f * (c[i].heading + c[i + 1].heading));
    // Both ends divide by the same width, so the texture repeats once per road width: at width 12,
    // distances 24 and 27 give 2 and 2.25.
    float v0 = c[i].distance / c[i].width, v1 = c[i + 1].distance / c[i].width;
    AddQuad(m, a.left, b.left, b.right, a.right, up, {Vector2{0, v0}, {0, v1}, {1, v1}, {1, v0}});
    AddQuad(m, a.left, b.left, b.left + down, a.left + down, -right);
    AddQuad(m, a.right, b.right, b.right + down, a.right + down, right);
    AddQuad(m, a.left + down, b.left + down, b.right + down, a.right + down, -up);
  }
  Edge first = EdgeAt(c[strip.first], 0, 0), last = EdgeAt(c[strip.last], 0, 0);
  AddQuad(m, first.left, first.right, first.right + down, first.left + down,
          -ForwardOf(c[strip.first].heading));
  AddQuad(m, last.left, last.right, last.right + down, last.left + down,
          ForwardOf(c[strip.last].heading));
  return m;
}

MeshData BuildEdgeLineMesh(const TrackLayout& layout, const RoadStrip& strip) {
  MeshData m;
  const auto& c = layout.centre;
  if (strip.first < 0 || strip.last >= int(c.size()) || strip.last <= strip.first) return m;
  // At width 12 a band lies between 5.4 and 5.65 from the centre; the lift keeps it from
  // flickering against the road.
  const float inset = 0.35f, line = 0.25f, lift = 0.02f;
  const Vector3 up{0, 1, 0};
  for (int i = strip.first; i < strip.last; ++i) {
    Edge ao = EdgeAt(c[i], inset, lift), bo = EdgeAt(c[i + 1], inset, lift);
    Edge ai = EdgeAt(c[i], inset + line, lift), bi = EdgeAt(c[i + 1], inset + line, lift);
    AddQuad(m, ao.left, bo.left, bi.left, ai.left, up);
    AddQuad(m, ai.right, bi.right, bo.right, ao.right, up);
  }
  return m;
}

}  // namespace scenes::tracks
