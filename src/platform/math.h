/*
 * Plain value types whose operators return new values, with small helpers for blending and
 * wrapping numbers. Rotations are kept as quaternions: they are built from an axis, Euler angles
 * or a viewing direction, combined by multiplication, and applied to a vector with the same
 * operator. Degrees are turned into radians only inside the functions that need them. The rotation
 * formulas expect unit quaternions, which the axis and Euler builders give for a nonzero axis;
 * long chains of products drift and need Normalized.
 */
#pragma once
// Small vector, rotation and colour types used by the engine and the game. Left-handed,
// Y up, Z forward; angles in degrees at the API, as the game's numbers are written.

#include <algorithm>
#include <cmath>

namespace engine {

constexpr float kPi = 3.14159265358979323846f;
constexpr float kDeg2Rad = kPi / 180.0f;
constexpr float kRad2Deg = 180.0f / kPi;

struct Vector2 {
  float x = 0, y = 0;
  constexpr Vector2() = default;
  constexpr Vector2(float x_, float y_) : x(x_), y(y_) {}
  constexpr Vector2 operator+(Vector2 o) const { return {x + o.x, y + o.y}; }
  constexpr Vector2 operator-(Vector2 o) const { return {x - o.x, y - o.y}; }
  constexpr Vector2 operator*(float s) const { return {x * s, y * s}; }
  constexpr Vector2 operator/(float s) const { return {x / s, y / s}; }
  // Exact comparison of the components, with no tolerance, so results of arithmetic that should
  // match may still differ.
  constexpr bool operator==(const Vector2&) const = default;
  Vector2& operator+=(Vector2 o) {
    x += o.x;
    y += o.y;
    return *this;
  }
  float Magnitude() const { return std::sqrt(x * x + y * y); }
  static float Distance(Vector2 a, Vector2 b) { return (a - b).Magnitude(); }
};

struct Vector3 {
  float x = 0, y = 0, z = 0;
  constexpr Vector3() = default;
  constexpr Vector3(float x_, float y_, float z_) : x(x_), y(y_), z(z_) {}
  constexpr Vector3 operator+(Vector3 o) const { return {x + o.x, y + o.y, z + o.z}; }
  constexpr Vector3 operator-(Vector3 o) const { return {x - o.x, y - o.y, z - o.z}; }
  constexpr Vector3 operator-() const { return {-x, -y, -z}; }
  constexpr Vector3 operator*(float s) const { return {x * s, y * s, z * s}; }
  constexpr Vector3 operator/(float s) const { return {x / s, y / s, z / s}; }
  constexpr bool operator==(const Vector3&) const = default;
  Vector3& operator+=(Vector3 o) {
    x += o.x;
    y += o.y;
    z += o.z;
    return *this;
  }
  Vector3& operator-=(Vector3 o) {
    x -= o.x;
    y -= o.y;
    z -= o.z;
    return *this;
  }
  Vector3& operator*=(float s) {
    x *= s;
    y *= s;
    z *= s;
    return *this;
  }
  // Avoids the square root, which is enough for comparing lengths or testing for zero.
  float SqrMagnitude() const { return x * x + y * y + z * z; }
  float Magnitude() const { return std::sqrt(SqrMagnitude()); }
  Vector3 Normalized() const {
    float m = Magnitude();
    // Vectors too short to have a reliable direction give zero instead of dividing by almost
    // nothing, so callers can test the result for zero, as LookRotation does.
    return m > 1e-6f ? *this / m : Vector3{};
  }
  static constexpr float Dot(Vector3 a, Vector3 b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
  // Order matters, since swapping the arguments flips the sign: Cross(Up, Forward) is Right.
  static constexpr Vector3 Cross(Vector3 a, Vector3 b) {
    return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
  }
  static constexpr Vector3 Scale(Vector3 a, Vector3 b) { return {a.x * b.x, a.y * b.y, a.z * b.z}; }
  static float Distance(Vector3 a, Vector3 b) { return (a - b).Magnitude(); }
  static Vector3 Lerp(Vector3 a, Vector3 b, float t) {
    // Clamping keeps the result between a and b, so a t past 1 stops at b rather than
    // overshooting.
    t = std::clamp(t, 0.0f, 1.0f);
    return a + (b - a) * t;
  }
  static constexpr Vector3 Zero() { return {0, 0, 0}; }
  static constexpr Vector3 One() { return {1, 1, 1}; }
  static constexpr Vector3 Up() { return {0, 1, 0}; }
  static constexpr Vector3 Forward() { return {0, 0, 1}; }
  static constexpr Vector3 Right() { return {1, 0, 0}; }
};

inline constexpr Vector3 operator*(float s, Vector3 v) { return v * s; }

struct Quaternion {
  // The default is the identity rotation, not all zeros, so an untouched value leaves vectors
  // unchanged.
  float x = 0, y = 0, z = 0, w = 1;
  constexpr Quaternion() = default;
  constexpr Quaternion(float x_, float y_, float z_, float w_) : x(x_), y(y_), z(z_), w(w_) {}
  static constexpr Quaternion Identity() { return {}; }

  // The right operand is applied first: (a * b) * v equals a * (b * v) for unit quaternions.
  // Swapping the operands generally gives a different rotation.
  constexpr Quaternion operator*(Quaternion q) const {
    return {w * q.x + x * q.w + y * q.z - z * q.y, w * q.y + y * q.w + z * q.x - x * q.z,
            w * q.z + z * q.w + x * q.y - y * q.x, w * q.w - x * q.x - y * q.y - z * q.z};
  }
  // Expands q * v * inverse(q) into two cross products, which holds only for unit length. A
  // quarter turn about Y takes Forward (0, 0, 1) to Right: t is about (1.414, 0, 0), t * w adds
  // (1, 0, 0) and the last term cancels the Z of 1.
  Vector3 operator*(Vector3 v) const {
    Vector3 u{x, y, z};
    Vector3 t = Vector3::Cross(u, v) * 2.0f;
    return v + t * w + Vector3::Cross(u, t);
  }
  // Compares components, so q and -q are unequal though they rotate alike; Angle treats them as
  // the same.
  constexpr bool operator==(const Quaternion&) const = default;
  Quaternion Inverse() const {
    float n = x * x + y * y + z * z + w * w;
    if (n < 1e-12f) return {};
    // Dividing by the squared length makes this a true inverse even when the quaternion isn't unit
    // length.
    return {-x / n, -y / n, -z / n, w / n};
  }
  Quaternion Normalized() const {
    float n = std::sqrt(x * x + y * y + z * z + w * w);
    // A near-zero quaternion has no direction to keep, so it becomes the identity.
    if (n < 1e-12f) return {};
    return {x / n, y / n, z / n, w / n};
  }

  static Quaternion AngleAxis(float degrees, Vector3 axis) {
    Vector3 a = axis.Normalized();
    // Quaternions carry half the angle: 90 degrees about Y gives y and w of about 0.707 each.
    float h = degrees * kDeg2Rad * 0.5f;
    float s = std::sin(h);
    return {a.x * s, a.y * s, a.z * s, std::cos(h)};
  }
  /// Rotation by z degrees about Z, then x about X, then y about Y.
  static Quaternion Euler(float ex, float ey, float ez) {
    // The rightmost factor acts first. EulerAngles inverts exactly this order, so the two must
    // change together.
    return AngleAxis(ey, Vector3::Up()) * AngleAxis(ex, Vector3::Right()) *
           AngleAxis(ez, Vector3::Forward());
  }
  static Quaternion Euler(Vector3 e) { return Euler(e.x, e.y, e.z); }
  /// Euler angles in degrees, each in [0, 360).
  Vector3 EulerAngles() const;
  // Turns Forward to point along the given direction, which needn't be unit length; a zero
  // direction gives the identity.
  static Quaternion LookRotation(Vector3 forward, Vector3 up = Vector3::Up());
  // Expects unit quaternions; t is clamped to 0..1.
  static Quaternion Slerp(Quaternion a, Quaternion b, float t);
  // The angle in degrees, from 0 to 180, of the rotation that takes one to the other.
  static float Angle(Quaternion a, Quaternion b);
};

struct Color {
  float r = 1, g = 1, b = 1, a = 1;
  constexpr Color() = default;
  constexpr Color(float r_, float g_, float b_, float a_ = 1.0f) : r(r_), g(g_), b(b_), a(a_) {}
  constexpr bool operator==(const Color&) const = default;
  // Scales alpha along with the colour channels and doesn't clamp, so a factor above 1 can leave
  // the 0..1 range.
  constexpr Color operator*(float s) const { return {r * s, g * s, b * s, a * s}; }
  static Color Lerp(Color p, Color q, float t) {
    t = std::clamp(t, 0.0f, 1.0f);
    return {p.r + (q.r - p.r) * t, p.g + (q.g - p.g) * t, p.b + (q.b - p.b) * t,
            p.a + (q.a - p.a) * t};
  }
  static constexpr Color White() { return {1, 1, 1, 1}; }
  static constexpr Color Black() { return {0, 0, 0, 1}; }
  static constexpr Color Clear() { return {0, 0, 0, 0}; }
  /// From 0xRRGGBB.
  static constexpr Color Hex(unsigned rgb, float a = 1.0f) {
    // Hex(0xFF8000) gives r = 1, g = 128 / 255 (about 0.502) and b = 0. Bits above the low 24 are
    // ignored, so alpha comes only from the second argument.
    return {((rgb >> 16) & 0xff) / 255.0f, ((rgb >> 8) & 0xff) / 255.0f, (rgb & 0xff) / 255.0f, a};
  }
};

namespace mathf {
inline float Clamp01(float v) { return std::clamp(v, 0.0f, 1.0f); }
inline float Lerp(float a, float b, float t) { return a + (b - a) * Clamp01(t); }
inline float InverseLerp(float a, float b, float v) {
  // Equal ends would divide by zero, so they give 0. Reversed ends work: from 10 to 0, the value
  // 2.5 gives 0.75.
  return a == b ? 0.0f : Clamp01((v - a) / (b - a));
}
inline float MoveTowards(float current, float target, float maxDelta) {
  // Landing on the target when it is within reach prevents overshoot and jitter: from 0 to 1 in
  // steps of 0.4 the values are 0.4, 0.8, then exactly 1.
  if (std::fabs(target - current) <= maxDelta) return target;
  return current + (target > current ? maxDelta : -maxDelta);
}
/// Wraps an angle in degrees into (-180, 180].
inline float WrapAngle(float degrees) {
  // fmod keeps the sign and leaves less than one full turn, so a single correction is enough: 270
  // becomes -90, -190 becomes 170, and -180 becomes 180.
  float a = std::fmod(degrees, 360.0f);
  if (a > 180.0f) a -= 360.0f;
  if (a <= -180.0f) a += 360.0f;
  return a;
}
}  // namespace mathf

}  // namespace engine
