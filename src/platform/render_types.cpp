/*
 * Supplies the data and arithmetic a renderer needs without drawing anything: matrices, code-built
 * meshes, quality and screen state, camera conversions, UI batching and item culling. The shape
 * functions fill a mesh through a shared builder, which recomputes the bounds that culling reads
 * later. For each camera, item preparation turns those bounds into view-space spheres, drops what
 * cannot be seen and sorts the rest. Quality, screen size and the active backend live in one
 * process-wide state object, and the backend receives the current settings whenever either the
 * quality level or the backend itself changes.
 */
#include "platform/render_types.h"

#include <algorithm>
#include <atomic>
#include <cmath>

#include "platform/log.h"

namespace engine {
namespace {

// Meshes, materials and textures draw from this one counter, so an id is unique across all three
// kinds. The first id handed out is 1, and the atomic increment lets objects be created on
// different threads without sharing an id.
std::atomic<uint64_t> nextId{1};

uint64_t NewId() { return nextId.fetch_add(1); }

}  // namespace

// ---- Matrix4x4

Matrix4x4 Matrix4x4::TRS(Vector3 p, Quaternion q, Vector3 s) {
  // The rotation formulas below hold only for a unit quaternion; any other length would add
  // scaling or skew to the result.
  Quaternion n = q.Normalized();
  float x = n.x, y = n.y, z = n.z, w = n.w;
  Matrix4x4 r;
  r.At(0, 0) = (1 - 2 * (y * y + z * z)) * s.x;
  r.At(1, 0) = (2 * (x * y + w * z)) * s.x;
  r.At(2, 0) = (2 * (x * z - w * y)) * s.x;
  r.At(0, 1) = (2 * (x * y - w * z)) * s.y;
  r.At(1, 1) = (1 - 2 * (x * x + z * z)) * s.y;
  r.At(2, 1) = (2 * (y * z + w * x)) * s.y;
  r.At(0, 2) = (2 * (x * z + w * y)) * s.z;
  r.At(1, 2) = (2 * (y * z - w * x)) * s.z;
  r.At(2, 2) = (1 - 2 * (x * x + y * y)) * s.z;
  r.At(0, 3) = p.x;
  r.At(1, 3) = p.y;
  r.At(2, 3) = p.z;
  return r;
}

// View space looks along +z, and row 3 copies z into w for the later divide. After that divide z =
// n gives -1 and z = f gives 1. The planes must differ, because f - n is a divisor.
Matrix4x4 Matrix4x4::Perspective(float fovY, float aspect, float n, float f) {
  Matrix4x4 r;
  // The clamp keeps the half angle away from 0 and 90 degrees, where the tangent becomes zero or
  // unbounded. A 90 degree view gives t = 1.
  float t = 1.0f / std::tan(std::clamp(fovY, 0.01f, 179.0f) * kDeg2Rad * 0.5f);
  if (aspect <= 0) aspect = 1;
  r.At(0, 0) = t / aspect;
  r.At(1, 1) = t;
  r.At(2, 2) = (f + n) / (f - n);
  r.At(2, 3) = -2.0f * f * n / (f - n);
  r.At(3, 2) = 1.0f;
  r.At(3, 3) = 0.0f;
  return r;
}

// Maps the box linearly to -1..1 on each axis, with w left alone, so no perspective divide is
// needed. For l = 0 and r_ = 10, x = 0 becomes -1 and x = 10 becomes 1. The two bounds of an axis
// must differ.
Matrix4x4 Matrix4x4::Ortho(float l, float r_, float b, float t, float n, float f) {
  Matrix4x4 r;
  r.At(0, 0) = 2.0f / (r_ - l);
  r.At(1, 1) = 2.0f / (t - b);
  r.At(2, 2) = 2.0f / (f - n);
  r.At(0, 3) = -(r_ + l) / (r_ - l);
  r.At(1, 3) = -(t + b) / (t - b);
  r.At(2, 3) = -(f + n) / (f - n);
  return r;
}

// The right-hand operand acts first when the product is applied to a point. Sums go into a
// separate matrix, since both inputs are still being read.
Matrix4x4 Matrix4x4::operator*(const Matrix4x4& o) const {
  Matrix4x4 r;
  for (int c = 0; c < 4; ++c)
    for (int row = 0; row < 4; ++row) {
      float s = 0;
      for (int k = 0; k < 4; ++k) s += At(row, k) * o.At(k, c);
      r.At(row, c) = s;
    }
  return r;
}

// Full projective transform, needed with Perspective, where w carries the view depth.
// MultiplyPoint3x4 skips the divide and suits matrices whose bottom row is 0, 0, 0, 1.
Vector3 Matrix4x4::MultiplyPoint(Vector3 p) const {
  float x = At(0, 0) * p.x + At(0, 1) * p.y + At(0, 2) * p.z + At(0, 3);
  float y = At(1, 0) * p.x + At(1, 1) * p.y + At(1, 2) * p.z + At(1, 3);
  float z = At(2, 0) * p.x + At(2, 1) * p.y + At(2, 2) * p.z + At(2, 3);
  float w = At(3, 0) * p.x + At(3, 1) * p.y + At(3, 2) * p.z + At(3, 3);
  // A point in the camera's own plane has w = 0; the tiny substitute avoids dividing by zero and
  // pushes the result far out instead.
  if (std::fabs(w) < 1e-12f) w = 1e-12f;
  return {x / w, y / w, z / w};
}

Vector3 Matrix4x4::MultiplyPoint3x4(Vector3 p) const {
  return {At(0, 0) * p.x + At(0, 1) * p.y + At(0, 2) * p.z + At(0, 3),
          At(1, 0) * p.x + At(1, 1) * p.y + At(1, 2) * p.z + At(1, 3),
          At(2, 0) * p.x + At(2, 1) * p.y + At(2, 2) * p.z + At(2, 3)};
}

// Leaves out the translation column, so directions and axis lengths do not depend on where the
// object stands. PrepareItems uses this to measure scale.
Vector3 Matrix4x4::MultiplyVector(Vector3 v) const {
  return {At(0, 0) * v.x + At(0, 1) * v.y + At(0, 2) * v.z,
          At(1, 0) * v.x + At(1, 1) * v.y + At(1, 2) * v.z,
          At(2, 0) * v.x + At(2, 1) * v.y + At(2, 2) * v.z};
}

Matrix4x4 Matrix4x4::Transpose() const {
  Matrix4x4 r;
  for (int i = 0; i < 4; ++i)
    for (int j = 0; j < 4; ++j) r.At(i, j) = At(j, i);
  return r;
}

// Computes the signed cofactors in transposed position, then divides them by the determinant. The
// determinant reuses four of those cofactors, so they must be complete before it is formed.
Matrix4x4 Matrix4x4::Inverse() const {
  const float* a = m;
  float inv[16];
  inv[0] = a[5] * a[10] * a[15] - a[5] * a[11] * a[14] - a[9] * a[6] * a[15] + a[9] * a[7] * a[14] +
           a[13] * a[6] * a[11] - a[13] * a[7] * a[10];
  inv[4] = -a[4] * a[10] * a[15] + a[4] * a[11] * a[14] + a[8] * a[6] * a[15] -
           a[8] * a[7] * a[14] - a[12] * a[6] * a[11] + a[12] * a[7] * a[10];
  inv[8] = a[4] * a[9] * a[15] - a[4] * a[11] * a[13] - a[8] * a[5] * a[15] + a[8] * a[7] * a[13] +
           a[12] * a[5] * a[11] - a[12] * a[7] * a[9];
  inv[12] = -a[4] * a[9] * a[14] + a[4] * a[10] * a[13] + a[8] * a[5] * a[14] -
            a[8] * a[6] * a[13] - a[12] * a[5] * a[10] + a[12] * a[6] * a[9];
  inv[1] = -a[1] * a[10] * a[15] + a[1] * a[11] * a[14] + a[9] * a[2] * a[15] -
           a[9] * a[3] * a[14] - a[13] * a[2] * a[11] + a[13] * a[3] * a[10];
  inv[5] = a[0] * a[10] * a[15] - a[0] * a[11] * a[14] - a[8] * a[2] * a[15] + a[8] * a[3] * a[14] +
           a[12] * a[2] * a[11] - a[12] * a[3] * a[10];
  inv[9] = -a[0] * a[9] * a[15] + a[0] * a[11] * a[13] + a[8] * a[1] * a[15] - a[8] * a[3] * a[13] -
           a[12] * a[1] * a[11] + a[12] * a[3] * a[9];
  inv[13] = a[0] * a[9] * a[14] - a[0] * a[10] * a[13] - a[8] * a[1] * a[14] + a[8] * a[2] * a[13] +
            a[12] * a[1] * a[10] - a[12] * a[2] * a[9];
  inv[2] = a[1] * a[6] * a[15] - a[1] * a[7] * a[14] - a[5] * a[2] * a[15] + a[5] * a[3] * a[14] +
           a[13] * a[2] * a[7] - a[13] * a[3] * a[6];
  inv[6] = -a[0] * a[6] * a[15] + a[0] * a[7] * a[14] + a[4] * a[2] * a[15] - a[4] * a[3] * a[14] -
           a[12] * a[2] * a[7] + a[12] * a[3] * a[6];
  inv[10] = a[0] * a[5] * a[15] - a[0] * a[7] * a[13] - a[4] * a[1] * a[15] + a[4] * a[3] * a[13] +
            a[12] * a[1] * a[7] - a[12] * a[3] * a[5];
  inv[14] = -a[0] * a[5] * a[14] + a[0] * a[6] * a[13] + a[4] * a[1] * a[14] - a[4] * a[2] * a[13] -
            a[12] * a[1] * a[6] + a[12] * a[2] * a[5];
  inv[3] = -a[1] * a[6] * a[11] + a[1] * a[7] * a[10] + a[5] * a[2] * a[11] - a[5] * a[3] * a[10] -
           a[9] * a[2] * a[7] + a[9] * a[3] * a[6];
  inv[7] = a[0] * a[6] * a[11] - a[0] * a[7] * a[10] - a[4] * a[2] * a[11] + a[4] * a[3] * a[10] +
           a[8] * a[2] * a[7] - a[8] * a[3] * a[6];
  inv[11] = -a[0] * a[5] * a[11] + a[0] * a[7] * a[9] + a[4] * a[1] * a[11] - a[4] * a[3] * a[9] -
            a[8] * a[1] * a[7] + a[8] * a[3] * a[5];
  inv[15] = a[0] * a[5] * a[10] - a[0] * a[6] * a[9] - a[4] * a[1] * a[10] + a[4] * a[2] * a[9] +
            a[8] * a[1] * a[6] - a[8] * a[2] * a[5];
  float det = a[0] * inv[0] + a[1] * inv[4] + a[2] * inv[8] + a[3] * inv[12];
  Matrix4x4 r;
  // A nearly singular matrix has no usable inverse; the caller gets a default-constructed matrix
  // and no error signal.
  if (std::fabs(det) < 1e-20f) return r;
  float d = 1.0f / det;
  for (int i = 0; i < 16; ++i) r.m[i] = inv[i] * d;
  return r;
}

// ---- Mesh, Material, Texture2D

Mesh::Mesh() : id_(NewId()) {}

// Must run after vertices are edited: it raises the version and refits the box that culling relies
// on. Positions from -1 to 3 on x give centre 1 and extent 2, since extents are half sizes. An
// empty mesh gets default bounds.
void Mesh::Changed() {
  ++version_;
  if (vertices.empty()) {
    bounds_ = {};
    return;
  }
  Vector3 lo = vertices[0].position, hi = lo;
  for (const Vertex& v : vertices) {
    lo = {std::min(lo.x, v.position.x), std::min(lo.y, v.position.y), std::min(lo.z, v.position.z)};
    hi = {std::max(hi.x, v.position.x), std::max(hi.y, v.position.y), std::max(hi.z, v.position.z)};
  }
  bounds_.center = (lo + hi) * 0.5f;
  bounds_.extents = (hi - lo) * 0.5f;
}

Material::Material(Color c, ProceduralTexture t) : color(c), texture(t), id_(NewId()) {}

// Sizes below 1 become 1, and any channel count other than 1 becomes 4, so a request for 0 x 0 x 3
// allocates 4 zero bytes. The pixel buffer is sized from the adjusted members, which therefore
// have to be declared before it in the class.
Texture2D::Texture2D(int w, int h, int ch)
    : width_(std::max(w, 1)),
      height_(std::max(h, 1)),
      channels_(ch == 1 ? 1 : 4),
      pixels_(static_cast<size_t>(width_) * height_ * channels_, 0),
      id_(NewId()) {}

// Keeps the overlapping area at the start of the rows and columns and fills new space with zero.
// Rows are copied one at a time because their offsets change: with one channel, going from 2 to 3
// pixels wide moves row 1 from byte 2 to byte 3. The old dimensions must stay in place until the
// copy is finished.
void Texture2D::Resize(int w, int h) {
  w = std::max(w, 1);
  h = std::max(h, 1);
  std::vector<uint8_t> grown(static_cast<size_t>(w) * h * channels_, 0);
  int rows = std::min(h, height_), cols = std::min(w, width_);
  for (int y = 0; y < rows; ++y)
    std::copy_n(pixels_.begin() + static_cast<size_t>(y) * width_ * channels_,
                static_cast<size_t>(cols) * channels_,
                grown.begin() + static_cast<size_t>(y) * w * channels_);
  pixels_ = std::move(grown);
  width_ = w;
  height_ = h;
  Changed();
}

// ---- Meshes built in code

namespace meshes {
namespace {

struct Builder {
  MeshRef mesh = std::make_shared<Mesh>();

  uint32_t Add(Vector3 p, Vector3 n, Vector2 uv) {
    mesh->vertices.push_back({p, n, uv});
    return static_cast<uint32_t>(mesh->vertices.size() - 1);
  }
  // Keeps every triangle clockwise seen from the side its normals face, whatever order the
  // shape's loops produced.
  void Triangle(uint32_t a, uint32_t b, uint32_t c) {
    const auto& v = mesh->vertices;
    Vector3 face = Vector3::Cross(v[b].position - v[a].position, v[c].position - v[a].position);
    Vector3 n = v[a].normal + v[b].normal + v[c].normal;
    if (Vector3::Dot(face, n) < 0) std::swap(b, c);
    mesh->indices.insert(mesh->indices.end(), {a, b, c});
  }
  // Corners must follow the perimeter, because the quad is split along p0 to p2. It adds four
  // vertices of its own, so neighbouring faces keep separate normals and a hard edge.
  void Quad(Vector3 p0, Vector3 p1, Vector3 p2, Vector3 p3, Vector3 n, Vector2 uv0 = {0, 0},
            Vector2 uv1 = {0, 1}, Vector2 uv2 = {1, 1}, Vector2 uv3 = {1, 0}) {
    uint32_t a = Add(p0, n, uv0), b = Add(p1, n, uv1), c = Add(p2, n, uv2), d = Add(p3, n, uv3);
    Triangle(a, b, c);
    Triangle(a, c, d);
  }
  // Call this last: it refreshes the bounds, which would otherwise not cover the vertices the
  // builder added.
  MeshRef Done(std::string name) {
    mesh->name = std::move(name);
    mesh->Changed();
    return mesh;
  }
};

}  // namespace

MeshRef Box(Vector3 size) {
  Builder b;
  Vector3 h = size * 0.5f;
  const Vector3 normals[6] = {{1, 0, 0}, {-1, 0, 0}, {0, 1, 0}, {0, -1, 0}, {0, 0, 1}, {0, 0, -1}};
  for (Vector3 n : normals) {
    // Two axes across the face.
    Vector3 u = std::fabs(n.y) > 0.5f ? Vector3{1, 0, 0} : Vector3{0, 1, 0};
    Vector3 v = Vector3::Cross(n, u);
    Vector3 c = Vector3::Scale(n, h);
    Vector3 hu = Vector3::Scale(u, h), hv = Vector3::Scale(v, h);
    b.Quad(c - hu - hv, c - hu + hv, c + hu + hv, c + hu - hv, n);
  }
  return b.Done("Box");
}

// Each segment adds four side vertices and four cap vertices, because the rim needs outward
// normals for the wall and vertical ones for the caps. Only the two cap centres are shared, so 3
// segments make 2 + 3 * 8 = 26 vertices.
MeshRef Cylinder(float radius, float height, int segments) {
  Builder b;
  segments = std::max(segments, 3);
  float hh = height * 0.5f;
  uint32_t top = b.Add({0, hh, 0}, {0, 1, 0}, {0.5f, 0.5f});
  uint32_t bottom = b.Add({0, -hh, 0}, {0, -1, 0}, {0.5f, 0.5f});
  for (int i = 0; i < segments; ++i) {
    float a0 = 2 * kPi * i / segments, a1 = 2 * kPi * (i + 1) / segments;
    Vector3 d0{std::cos(a0), 0, std::sin(a0)}, d1{std::cos(a1), 0, std::sin(a1)};
    Vector3 p0 = d0 * radius, p1 = d1 * radius;
    float u0 = static_cast<float>(i) / segments, u1 = static_cast<float>(i + 1) / segments;
    uint32_t s0 = b.Add(p0 + Vector3{0, -hh, 0}, d0, {u0, 0});
    uint32_t s1 = b.Add(p1 + Vector3{0, -hh, 0}, d1, {u1, 0});
    uint32_t s2 = b.Add(p1 + Vector3{0, hh, 0}, d1, {u1, 1});
    uint32_t s3 = b.Add(p0 + Vector3{0, hh, 0}, d0, {u0, 1});
    b.Triangle(s0, s1, s2);
    b.Triangle(s0, s2, s3);
    // Projects the unit circle into the texture square around its middle; angle 0 lands at (1,
    // 0.5).
    Vector2 c0{0.5f + d0.x * 0.5f, 0.5f + d0.z * 0.5f}, c1{0.5f + d1.x * 0.5f, 0.5f + d1.z * 0.5f};
    // C++ does not fix the order in which these two Add calls run, so the stored vertex order may
    // vary. Each returned index still belongs to its own corner.
    b.Triangle(top, b.Add(p0 + Vector3{0, hh, 0}, {0, 1, 0}, c0),
               b.Add(p1 + Vector3{0, hh, 0}, {0, 1, 0}, c1));
    b.Triangle(bottom, b.Add(p0 + Vector3{0, -hh, 0}, {0, -1, 0}, c0),
               b.Add(p1 + Vector3{0, -hh, 0}, {0, -1, 0}, c1));
  }
  return b.Done("Cylinder");
}

MeshRef Sphere(float radius, int segments, int rings) {
  Builder b;
  segments = std::max(segments, 3);
  rings = std::max(rings, 2);
  for (int r = 0; r <= rings; ++r) {
    float phi = kPi * r / rings;
    // The loop includes s == segments, which repeats the first column's position with u = 1.
    // Without that duplicate the last strip would run its texture backwards from near 1 to 0.
    for (int s = 0; s <= segments; ++s) {
      float theta = 2 * kPi * s / segments;
      Vector3 n{std::sin(phi) * std::cos(theta), std::cos(phi), std::sin(phi) * std::sin(theta)};
      b.Add(n * radius, n,
            {static_cast<float>(s) / segments, 1.0f - static_cast<float>(r) / rings});
    }
  }
  int row = segments + 1;
  for (int r = 0; r < rings; ++r)
    for (int s = 0; s < segments; ++s) {
      uint32_t a = r * row + s, c = (r + 1) * row + s;
      // At a pole a whole row of vertices shares one position, so one triangle of each cell has no
      // area and is skipped. With 3 segments and 2 rings, 6 triangles remain.
      if (r > 0) b.Triangle(a, a + 1, c + 1);
      if (r < rings - 1) b.Triangle(a, c + 1, c);
    }
  return b.Done("Sphere");
}

// Lies at y = 0, centred on the origin and facing up. Texture coordinates run to uvRepeat on both
// axes, so repeats stretch when width and depth differ.
MeshRef Plane(float width, float depth, float uvRepeat) {
  Builder b;
  float hw = width * 0.5f, hd = depth * 0.5f, u = uvRepeat;
  b.Quad({-hw, 0, -hd}, {-hw, 0, hd}, {hw, 0, hd}, {hw, 0, -hd}, {0, 1, 0}, {0, 0}, {0, u}, {u, u},
         {u, 0});
  return b.Done("Plane");
}

// Rises from y = 0 at the -z end to full height at the +z end, with the origin in the middle of
// the base.
MeshRef Ramp(float width, float height, float length) {
  Builder b;
  float hw = width * 0.5f, hl = length * 0.5f;
  // The surface climbs along (0, height, length); its dot product with this vector is zero, so
  // this is the upward perpendicular.
  Vector3 slope = Vector3{0, length, -height}.Normalized();
  // Sloped top, back wall, bottom, two triangular sides.
  b.Quad({-hw, 0, -hl}, {-hw, height, hl}, {hw, height, hl}, {hw, 0, -hl}, slope);
  b.Quad({-hw, 0, hl}, {-hw, height, hl}, {hw, height, hl}, {hw, 0, hl}, {0, 0, 1});
  b.Quad({-hw, 0, -hl}, {-hw, 0, hl}, {hw, 0, hl}, {hw, 0, -hl}, {0, -1, 0});
  for (float x : {-hw, hw}) {
    Vector3 n{x < 0 ? -1.0f : 1.0f, 0, 0};
    b.Triangle(b.Add({x, 0, -hl}, n, {0, 0}), b.Add({x, 0, hl}, n, {1, 0}),
               b.Add({x, height, hl}, n, {1, 1}));
  }
  return b.Done("Ramp");
}

// Sweeps a level cross-section along the points and joins each one to the previous one with six
// triangles: two for the top and two for each side wall. The underside and the ends stay open.
// Fewer than two points give an empty mesh that still has its name and bounds set.
MeshRef RoadStrip(const std::vector<Vector3>& centre, float width, float thickness) {
  Builder b;
  if (centre.size() < 2) return b.Done("RoadStrip");
  float hw = width * 0.5f;
  float v = 0;
  uint32_t prevL = 0, prevR = 0, prevLs = 0, prevRs = 0, prevLb = 0, prevRb = 0;
  for (size_t i = 0; i < centre.size(); ++i) {
    // Inner points take the direction between both neighbours, which mitres the corners; the index
    // clamps make the first and last points use their single neighbour.
    Vector3 ahead = centre[std::min(i + 1, centre.size() - 1)] - centre[i > 0 ? i - 1 : 0];
    // Dropping the height keeps the road level from edge to edge even on a slope.
    ahead.y = 0;
    Vector3 right = Vector3::Cross(Vector3::Up(), ahead).Normalized();
    // Neighbours that coincide or differ only in height give no sideways direction, so world right
    // stands in.
    if (right.SqrMagnitude() < 1e-6f) right = Vector3::Right();
    // Dividing travelled length by width keeps the texture's proportions: on a road 10 wide,
    // points 20 apart advance v by 2.
    if (i > 0) v += Vector3::Distance(centre[i], centre[i - 1]) / std::max(width, 0.01f);
    Vector3 l = centre[i] - right * hw, r = centre[i] + right * hw;
    Vector3 down{0, -thickness, 0};
    uint32_t L = b.Add(l, Vector3::Up(), {0, v}), R = b.Add(r, Vector3::Up(), {1, v});
    // The edge positions are added again with sideways normals, so shading breaks sharply between
    // the surface and the wall.
    uint32_t Ls = b.Add(l, -right, {0, v}), Lb = b.Add(l + down, -right, {0.1f, v});
    uint32_t Rs = b.Add(r, right, {1, v}), Rb = b.Add(r + down, right, {0.9f, v});
    if (i > 0) {
      b.Triangle(prevL, L, R);
      b.Triangle(prevL, R, prevR);
      b.Triangle(prevLs, Ls, Lb);
      b.Triangle(prevLs, Lb, prevLb);
      b.Triangle(prevRs, Rs, Rb);
      b.Triangle(prevRs, Rb, prevRb);
    }
    prevL = L, prevR = R, prevLs = Ls, prevRs = Rs, prevLb = Lb, prevRb = Rb;
  }
  return b.Done("RoadStrip");
}

MeshRef Quad() {
  Builder b;
  b.Quad({-0.5f, -0.5f, 0}, {-0.5f, 0.5f, 0}, {0.5f, 0.5f, 0}, {0.5f, -0.5f, 0}, {0, 0, -1}, {0, 0},
         {0, 1}, {1, 1}, {1, 0});
  return b.Done("Quad");
}

}  // namespace meshes

// ---- Quality and screen

namespace {

struct GlobalState {
  int quality = QualitySettings::kDefaultLevel;
  RenderSettings settings = QualitySettings::SettingsFor(QualitySettings::kDefaultLevel);
  int screenW = 1920, screenH = 1080;
  bool fullScreen = false;
  RenderBackend* active = nullptr;
};

// Built on first use, so code running during static initialisation elsewhere can already call it.
GlobalState& G() {
  static GlobalState g;
  return g;
}

}  // namespace

RenderSettings QualitySettings::SettingsFor(int level) {
  // Level 1 shrinks the 3D pass, draws surfaces flat (no texture fetch per pixel), draws less
  // far under a nearer fog and emits fewer particles. Level 3 draws textured at full size: on
  // a software rasteriser the upscaling copy costs more than the smaller pass saves. Level 5
  // adds 4x multisampling and the full draw distance.
  RenderSettings s;
  // Levels fall into three bands: up to 1, 2 to 3, and 4 upwards. Level 0 differs from level 1
  // only in having fog turned off below. The braced values are positional and depend on the field
  // order in RenderSettings.
  if (level <= 1) {
    s = {0.6f, 0, 0.35f, 220.0f, true, false};
  } else if (level <= 3) {
    s = {1.0f, 0, 0.7f, 400.0f, true, true};
  } else {
    s = {1.0f, 4, 1.0f, 800.0f, true, true};
  }
  if (level <= 0) s.fog = false;
  return s;
}

int QualitySettings::GetQualityLevel() { return G().quality; }

// Levels outside 0 to 5 are clamped, so 9 acts as 5, and the second argument is ignored. The
// settings are stored as well as applied, so a backend installed later receives them too.
void QualitySettings::SetQualityLevel(int level, bool) {
  level = std::clamp(level, 0, 5);
  G().quality = level;
  G().settings = SettingsFor(level);
  ActiveRenderBackend().ApplySettings(G().settings);
}

const RenderSettings& QualitySettings::current() { return G().settings; }

int Screen::width() { return G().screenW; }
int Screen::height() { return G().screenH; }
bool Screen::fullScreen() { return G().fullScreen; }
void Screen::SetSize(int w, int h) {
  G().screenW = std::max(w, 1);
  G().screenH = std::max(h, 1);
}
void Screen::SetFullScreenFlag(bool on) { G().fullScreen = on; }

// ---- Camera maths

Rect CameraView::PixelRect() const {
  return {viewport.x * screenWidth, viewport.y * screenHeight, viewport.width * screenWidth,
          viewport.height * screenHeight};
}

float CameraView::aspect() const {
  Rect r = PixelRect();
  return r.height > 0 ? r.width / r.height : 1.0f;
}

// The camera's placement matrix takes view space to world space, so its inverse goes the other
// way. Unit scale keeps view-space distances equal to world distances. The inverse is computed
// anew on each call; keep the result when transforming many points.
Matrix4x4 CameraView::WorldToCamera() const {
  return Matrix4x4::TRS(position, rotation, Vector3::One()).Inverse();
}

Matrix4x4 CameraView::Projection() const {
  if (orthographic) {
    // orthographicSize is half the visible height, and the width follows from the aspect ratio.
    float h = orthographicSize, w = h * aspect();
    return Matrix4x4::Ortho(-w, w, -h, h, nearClipPlane, farClipPlane);
  }
  return Matrix4x4::Perspective(fieldOfView, aspect(), nearClipPlane, farClipPlane);
}

Vector3 CameraView::ScreenToViewportPoint(Vector3 p) const {
  Rect r = PixelRect();
  return {r.width > 0 ? (p.x - r.x) / r.width : 0, r.height > 0 ? (p.y - r.y) / r.height : 0, p.z};
}

Vector3 CameraView::ViewportToScreenPoint(Vector3 p) const {
  Rect r = PixelRect();
  return {r.x + p.x * r.width, r.y + p.y * r.height, p.z};
}

Vector3 CameraView::WorldToViewportPoint(Vector3 p) const {
  Vector3 viewPos = WorldToCamera().MultiplyPoint3x4(p);
  Vector3 ndc = Projection().MultiplyPoint(viewPos);
  // Maps -1..1 to 0..1 for x and y, but returns view-space depth in z. ViewportToWorldPoint
  // expects that same depth, which lets the two calls undo each other.
  return {ndc.x * 0.5f + 0.5f, ndc.y * 0.5f + 0.5f, viewPos.z};
}

Vector3 CameraView::WorldToScreenPoint(Vector3 p) const {
  return ViewportToScreenPoint(WorldToViewportPoint(p));
}

// Undoes the projection without inverting a matrix, reading p.z as distance along the view
// direction. With a 90 degree view and aspect 2, the viewport point (1, 0.5) at depth 10 becomes
// local (20, 0, 10), before the camera's rotation and position are applied.
Vector3 CameraView::ViewportToWorldPoint(Vector3 p) const {
  float nx = p.x * 2 - 1, ny = p.y * 2 - 1;
  Vector3 local;
  if (orthographic) {
    local = {nx * orthographicSize * aspect(), ny * orthographicSize, p.z};
  } else {
    float t = std::tan(fieldOfView * kDeg2Rad * 0.5f);
    local = {nx * t * aspect() * p.z, ny * t * p.z, p.z};
  }
  return position + rotation * local;
}

Vector3 CameraView::ScreenToWorldPoint(Vector3 p) const {
  return ViewportToWorldPoint(ScreenToViewportPoint(p));
}

// Rays start on the near plane, not at the camera position. In perspective the direction comes
// from two points one unit of depth apart; orthographic rays all run parallel to the camera's
// forward axis.
Ray CameraView::ViewportPointToRay(Vector3 p) const {
  Vector3 nearPoint = ViewportToWorldPoint({p.x, p.y, nearClipPlane});
  Vector3 farPoint = ViewportToWorldPoint({p.x, p.y, nearClipPlane + 1.0f});
  if (orthographic) return {nearPoint, rotation * Vector3::Forward()};
  return {nearPoint, (farPoint - nearPoint).Normalized()};
}

Ray CameraView::ScreenPointToRay(Vector3 p) const {
  return ViewportPointToRay(ScreenToViewportPoint(p));
}

// ---- UI draw list

uint32_t PackColor(Color c) {
  auto b = [](float v) {
    return static_cast<uint32_t>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255));
  };
  return b(c.r) | (b(c.g) << 8) | (b(c.b) << 16) | (b(c.a) << 24);
}

void UIDrawList::Clear() {
  vertices.clear();
  indices.clear();
  commands.clear();
  clip_ = false;
}

// Returns the index of the next vertex, first opening a new command if the texture or the clip
// differs from the last one. It sets aside no storage. The caller must add its indices and raise
// indexCount before the next call, because a new command starts at the current end of the index
// list.
uint32_t UIDrawList::Reserve(const Texture2D* texture, size_t) {
  if (commands.empty() || commands.back().texture != texture || commands.back().clip != clip_ ||
      (clip_ && !(commands.back().clipRect == clipRect_))) {
    UIDrawCommand c;
    c.texture = texture;
    c.firstIndex = static_cast<uint32_t>(indices.size());
    c.clip = clip_;
    c.clipRect = clipRect_;
    commands.push_back(c);
  }
  return static_cast<uint32_t>(vertices.size());
}

void UIDrawList::AddQuad(const Texture2D* texture, Vector2 lo, Vector2 hi, Vector2 uvLo,
                         Vector2 uvHi, uint32_t color) {
  uint32_t base = Reserve(texture, 4);
  vertices.push_back({{lo.x, lo.y}, {uvLo.x, uvLo.y}, color});
  vertices.push_back({{lo.x, hi.y}, {uvLo.x, uvHi.y}, color});
  vertices.push_back({{hi.x, hi.y}, {uvHi.x, uvHi.y}, color});
  vertices.push_back({{hi.x, lo.y}, {uvHi.x, uvLo.y}, color});
  indices.insert(indices.end(), {base, base + 1, base + 2, base, base + 2, base + 3});
  commands.back().indexCount += 6;
}

void UIDrawList::AddTriangle(const Texture2D* texture, const UIVertex& a, const UIVertex& b,
                             const UIVertex& c) {
  uint32_t base = Reserve(texture, 3);
  vertices.insert(vertices.end(), {a, b, c});
  indices.insert(indices.end(), {base, base + 1, base + 2});
  commands.back().indexCount += 3;
}

void UIDrawList::SetClip(bool on, Rect rect) {
  clip_ = on;
  clipRect_ = rect;
}

// Adds another list behind this one, shifting its indices past the existing vertices: with 10
// vertices already here, index 2 becomes 12. Both bases must be read before anything is inserted.
// Commands are adjusted as copies, so the source can be appended again.
void UIDrawList::Append(const UIDrawList& o) {
  uint32_t vBase = static_cast<uint32_t>(vertices.size());
  uint32_t iBase = static_cast<uint32_t>(indices.size());
  vertices.insert(vertices.end(), o.vertices.begin(), o.vertices.end());
  for (uint32_t i : o.indices) indices.push_back(i + vBase);
  for (UIDrawCommand c : o.commands) {
    c.firstIndex += iBase;
    // Appended geometry (cached text, turned images) is cut by the clip in force here too.
    if (clip_) {
      if (!c.clip) {
        c.clipRect = clipRect_;
      } else {
        // Keeps the overlap of both rectangles: x ranges 0..100 and 50..150 leave x = 50 with
        // width 50. Rectangles that do not meet would give a negative size, which is raised to
        // zero.
        float x0 = std::max(c.clipRect.x, clipRect_.x), y0 = std::max(c.clipRect.y, clipRect_.y);
        float x1 = std::min(c.clipRect.xMax(), clipRect_.xMax());
        float y1 = std::min(c.clipRect.yMax(), clipRect_.yMax());
        c.clipRect = {x0, y0, std::max(0.0f, x1 - x0), std::max(0.0f, y1 - y0)};
      }
      c.clip = true;
    }
    if (!commands.empty()) {
      UIDrawCommand& last = commands.back();
      // Joining is allowed only for equal state and adjoining index ranges, since a command
      // describes one contiguous run. The clip must be settled before this comparison.
      if (last.texture == c.texture && last.clip == c.clip &&
          (!c.clip || last.clipRect == c.clipRect) &&
          last.firstIndex + last.indexCount == c.firstIndex) {
        last.indexCount += c.indexCount;
        continue;
      }
    }
    commands.push_back(c);
  }
}

// ---- Item preparation

void PrepareItems(const CameraView& view, float drawDistance, std::vector<DrawItem>& items,
                  RenderStats& stats) {
  float limit = std::min(drawDistance, view.farClipPlane);
  Matrix4x4 toCamera = view.WorldToCamera();
  // The side planes of the view, for bounding spheres in view space: a perspective plane
  // x = z * t has the outward normal (1, -t) / sqrt(1 + t * t); an orthographic one is |x| = w.
  float ty = view.orthographic ? view.orthographicSize
                               : std::tan(view.fieldOfView * 0.5f * kDeg2Rad),
        tx = ty * view.aspect();
  float nx = view.orthographic ? 1.0f : 1.0f / std::sqrt(1 + tx * tx),
        ny = view.orthographic ? 1.0f : 1.0f / std::sqrt(1 + ty * ty);
  auto outside = [&](const Vector3& c, float radius) {
    if (view.orthographic) return std::fabs(c.x) - radius > tx || std::fabs(c.y) - radius > ty;
    // Measures how far the centre lies beyond a side plane; taking absolute values lets one test
    // serve both opposite planes. With tx = 1 and nx about 0.707, a centre at x = 5, z = 3 lies
    // about 1.41 outside, so radius 1 is culled and radius 2 is kept.
    return (std::fabs(c.x) - c.z * tx) * nx > radius || (std::fabs(c.y) - c.z * ty) * ny > radius;
  };
  size_t kept = 0;
  for (DrawItem& item : items) {
    if (!item.mesh || !item.material || item.mesh->indices.empty()) continue;
    const Bounds& b = item.mesh->bounds();
    Vector3 centre = item.model.MultiplyPoint3x4(b.center);
    // A sphere has one radius, so the largest axis scale is used to cover a stretched item.
    // Extents (1, 2, 2) have length 3, and a largest scale of 2 gives radius 6.
    float scale = std::max({item.model.MultiplyVector({1, 0, 0}).Magnitude(),
                            item.model.MultiplyVector({0, 1, 0}).Magnitude(),
                            item.model.MultiplyVector({0, 0, 1}).Magnitude()});
    float radius = b.extents.Magnitude() * scale;
    Vector3 inCamera = toCamera.MultiplyPoint3x4(centre);
    float distance = Vector3::Distance(centre, view.position);
    // Beyond the draw distance, wholly behind the camera or wholly beside the view.
    if (distance - radius > limit || inCamera.z + radius < 0 || outside(inCamera, radius)) {
      ++stats.itemsCulled;
      continue;
    }
    item.distance = distance;
    // The write position never passes the read position, so no unread item is overwritten.
    items[kept++] = item;
  }
  items.resize(kept);
  // Opaque items come first, grouped by material and then by mesh; transparent ones follow, since
  // blending needs what lies behind them drawn already. The comparison dereferences both pointers,
  // which relies on the filtering above.
  std::sort(items.begin(), items.end(), [](const DrawItem& a, const DrawItem& b) {
    if (a.material->transparent != b.material->transparent) return !a.material->transparent;
    if (a.material->transparent) return a.distance > b.distance;  // back to front
    if (a.material != b.material) return a.material->id() < b.material->id();
    return a.mesh->id() < b.mesh->id();
  });
}

// ---- Null backend

namespace {

// Draws nothing but runs the same culling and fills in the statistics, so counts are available
// without a display. They restart with each frame and cover all its cameras plus the overlay.
class NullRenderBackend final : public RenderBackend {
 public:
  bool IsNull() const override { return true; }
  void Render(const RenderFrame& frame) override {
    stats_ = {};
    for (const CameraPass& pass : frame.cameras) {
      // Preparation reorders and shrinks the list, while the frame is const, so it works on a
      // copy.
      std::vector<DrawItem> items = pass.items;
      PrepareItems(pass.view, QualitySettings::current().drawDistance, items, stats_);
      stats_.itemsDrawn += static_cast<int>(items.size());
      for (const ParticleBatch& b : pass.particles)
        stats_.particles += static_cast<int>(b.particles.size());
      stats_.uiVertices += static_cast<int>(pass.ui.vertices.size());
    }
    stats_.uiVertices += static_cast<int>(frame.overlay.vertices.size());
  }
  bool ReadPixels(std::vector<uint8_t>&, int&, int&) override { return false; }
};

}  // namespace

std::unique_ptr<RenderBackend> CreateNullRenderBackend() {
  return std::make_unique<NullRenderBackend>();
}

// Callers need no null check: with no backend installed they get one shared null backend.
RenderBackend& ActiveRenderBackend() {
  static NullRenderBackend fallback;
  return G().active ? *G().active : fallback;
}

// Stores the pointer without taking ownership, so the backend must outlive its use here or be
// replaced first. Passing null returns to the fallback. Applying the settings at once carries over
// a quality level chosen before the backend existed.
void SetActiveRenderBackend(RenderBackend* backend) {
  G().active = backend;
  ActiveRenderBackend().ApplySettings(G().settings);
}

}  // namespace engine
