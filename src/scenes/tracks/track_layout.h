#pragma once
// Level tracks and the free-roam map as plain data. The generator is deterministic per mode
// and level index and knows nothing of the engine's objects: the prefab builder turns a
// layout into scene objects, the tests check it directly.

#include <cstdint>
#include <string>
#include <vector>

#include "platform/math.h"

namespace scenes::tracks {

using engine::Color;
using engine::Vector3;

constexpr int kMode1Levels = 110;
constexpr int kMode2Levels = 30;
/// Height of the road deck above the hazard floor at the track's lowest point.
constexpr float kDeckHeight = 6.0f;
constexpr float kSampleSpacing = 2.0f;
/// Thickness of the road slab below its surface.
constexpr float kRoadThickness = 0.6f;
constexpr float kRailHeight = 0.8f;
constexpr float kRailThickness = 0.4f;

enum class PieceKind { Straight, Curve, Slope, Ramp, Jump };

const char* PieceKindName(PieceKind kind);

/// A point of the road's centre line, on the road surface.
struct RoadSample {
  Vector3 position;
  float heading = 0;    ///< yaw in degrees; 0 drives toward +Z, 90 toward +X
  float pitch = 0;      ///< degrees, positive climbs
  float width = 10;     ///< road width in metres
  float distance = 0;   ///< metres along the centre line from the track start
  bool surface = true;  ///< false over the gap of a jump
  int piece = -1;       ///< index into TrackLayout::pieces
};

struct RoadPiece {
  PieceKind kind = PieceKind::Straight;
  float startDistance = 0;
  float length = 0;
  float turn = 0;      ///< heading change in degrees, positive to the right
  float radius = 0;    ///< curves only
  float rise = 0;      ///< height change in metres (slopes); the kicker height (ramps, jumps)
  float gap = 0;       ///< jumps only: length of the open gap
  float minSpeed = 0;  ///< jumps: the take-off speed (m/s) that clears the gap
};

/// One continuous run of road surface: consecutive samples [first, last].
struct RoadStrip {
  int first = 0;
  int last = 0;
};

enum class PropShape { Empty, Box, Cylinder, Wedge, Sphere, Confetti };
/// Static: fixed collider. Trigger: volume without contact response. Kinematic: collider
/// moved by its transform. Light: a light free body that the vehicle knocks aside.
enum class PropBody { None, Static, Trigger, Kinematic, Light };
enum class PropMotion { None, HurdleMover, Rotator };
enum class PropRole {
  Spawn,
  Finish,
  FinishGate,
  FinishEffect,
  Hazard,
  Checkpoint,
  Rail,
  Wall,
  Floor,
  Decor,
  Gift,
  Ramp,
  Ground
};

/// One scene object of a layout. Position and rotation are local to `parent` (-1: the
/// layout's root). Boxes and wedges are `size` across; cylinders stand on Y with diameter
/// size.x and height size.y; a wedge climbs along +Z from 0 to size.y.
struct Prop {
  std::string name;
  std::string tag = "Untagged";
  PropRole role = PropRole::Decor;
  PropShape shape = PropShape::Box;
  PropBody body = PropBody::Static;
  Vector3 position;
  Vector3 euler;  ///< degrees
  Vector3 size = Vector3::One();
  Color color;
  float mass = 0;
  bool visible = true;  ///< false for volumes and markers that are never drawn
  PropMotion motion = PropMotion::None;
  float motionSpeed = 0;    ///< HurdleMover: degrees per frame; Rotator: its Speed
  Vector3 motionDirection;  ///< Rotator only
  int parent = -1;
};

/// A point of the clean line with the speed the autopilot should hold through it.
struct Waypoint {
  Vector3 position;
  float speed = 0;     ///< m/s
  float distance = 0;  ///< along the centre line, metres
};

/// Colours and light of a track family.
struct TrackLook {
  std::string name;
  Color skyTop, skyHorizon, fog;
  float fogStart = 80, fogEnd = 400;
  Color ambient;
  float lightIntensity = 1;
  Vector3 lightEuler;  ///< direction of the sun or moon, degrees
  Color road, roadEdge, railA, railB, hazard, hazardStripe, floor, checkpoint, decor, decorAlt;
  Color finish, ground;
};

struct SpawnPose {
  Vector3 position;
  float heading = 0;
};

struct TrackLayout {
  int mode = 1;          ///< 1 or 2 for level tracks, 3 for the free-roam map
  int level = 0;         ///< 0-based within its mode
  float difficulty = 0;  ///< 0 (first level of mode 1) to 1 (hardest)
  TrackLook look;
  std::vector<RoadPiece> pieces;
  std::vector<RoadSample> centre;
  std::vector<RoadStrip> strips;
  std::vector<Prop> props;
  std::vector<Waypoint> waypoints;
  SpawnPose spawn;
  float finishDistance = 0;  ///< where the finish volume's centre lies along the centre line
  float length = 0;          ///< the centre line's full length, run-out included
  bool roadCollides = true;  ///< false where the road only lies on solid ground (free roam)

  /// Indices of the props with the given tag.
  std::vector<int> PropsTagged(const std::string& tag) const;
  int CountTagged(const std::string& tag) const;
  /// The prop's position in layout space (parents applied).
  Vector3 WorldPosition(int prop) const;
};

/// A level track: mode 1 (0 ≤ level < 110) or mode 2 (0 ≤ level < 30). Out-of-range
/// arguments are clamped into range.
TrackLayout GenerateTrack(int mode, int level);
/// The free-roam map: open ground, a ring road, ramps, obstacles and gifts.
TrackLayout GenerateFreeRoam();

float TrackDifficulty(int mode, int level);
/// The colours of a family: 1 the coast (mode 1), 2 the canyon (mode 2), 3 the park (free roam).
TrackLook LookFor(int mode);

/// Seconds a clean drive from the spawn to the finish takes when it follows the waypoint
/// speeds scaled by `lineScale` (a skilled driver takes bends faster than the autopilot),
/// accelerating at `acceleration` m/s² from rest and never faster than `topSpeed` m/s. A
/// yardstick for level design, not a physics result.
float EstimatedCleanTime(const TrackLayout& layout, float topSpeed, float acceleration = 4.0f,
                         float lineScale = 1.0f);

/// Triangle mesh data (flat-shaded faces: each face has its own vertices). Each triangle
/// (a, b, c) is ordered so that Cross(b - a, c - a) points along its outward normal.
struct MeshData {
  std::vector<Vector3> positions;
  std::vector<Vector3> normals;
  /// Texture coordinates; on a road's surface u runs 0 to 1 across, v along in road widths.
  std::vector<engine::Vector2> uvs;
  std::vector<uint32_t> indices;
};

/// The road slab of one strip: top surface, sides, underside and end caps.
MeshData BuildRoadMesh(const TrackLayout& layout, const RoadStrip& strip);
/// The painted edge lines of one strip, lying just above its surface.
MeshData BuildEdgeLineMesh(const TrackLayout& layout, const RoadStrip& strip);

/// Left-to-right unit vector across the road at `heading`.
Vector3 RightOf(float heading);
Vector3 ForwardOf(float heading);

/// 64-bit hash of every number in a layout; equal layouts hash equal.
uint64_t LayoutHash(const TrackLayout& layout);

}  // namespace scenes::tracks
