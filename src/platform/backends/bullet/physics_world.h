#pragma once
// The rigid-body world over Bullet, kept free of Bullet headers so that engine code, tests and
// benchmarks can use it directly. Bodies are reached through generation-checked ids; contacts
// and trigger entries are collected during a step and read after it. Implemented beside it in
// one file per concept: physics_world, _shapes, _bodies, _contacts, _rays and _wheels.cpp.
//
// Units: metres, kilograms, seconds. Axes as in math.h (Y up, Z forward, X right).

#include <cstdint>
#include <memory>
#include <vector>

#include "platform/math.h"

namespace engine::physics {

/// A body in a World. Empty (false) when default-constructed; stale after DestroyBody.
struct BodyId {
  uint32_t index = 0;
  uint32_t generation = 0;
  explicit operator bool() const { return generation != 0; }
  bool operator==(const BodyId&) const = default;
};

struct VehicleId {
  uint32_t index = 0;
  uint32_t generation = 0;
  explicit operator bool() const { return generation != 0; }
  bool operator==(const VehicleId&) const = default;
};

enum class ShapeType { Box, Sphere, Capsule, Convex, Mesh };

/// One collision shape of a body, placed in the body's own frame (already scaled).
struct Shape {
  ShapeType type = ShapeType::Box;
  Vector3 center;                         ///< offset from the body origin
  Quaternion rotation;                    ///< orientation in the body frame
  Vector3 halfExtents{0.5f, 0.5f, 0.5f};  ///< box
  float radius = 0.5f;                    ///< sphere, capsule
  float height = 1.0f;            ///< capsule: distance between the two sphere centres (Y axis)
  std::vector<Vector3> points;    ///< convex hull points, or mesh vertices
  std::vector<uint32_t> indices;  ///< mesh: three per triangle

  static Shape Box(Vector3 halfExtents, Vector3 center = {}, Quaternion rotation = {});
  static Shape Sphere(float radius, Vector3 center = {});
  static Shape Capsule(float radius, float height, Vector3 center = {});
  static Shape Convex(std::vector<Vector3> points, Vector3 center = {});
  /// Triangle mesh; static and kinematic bodies only (a dynamic body gets its convex hull).
  static Shape Mesh(std::vector<Vector3> vertices, std::vector<uint32_t> indices);
};

enum class BodyType { Static, Kinematic, Dynamic };

struct BodyDesc {
  BodyType type = BodyType::Static;
  float mass = 1.0f;  ///< dynamic bodies only
  Vector3 position;
  Quaternion rotation;
  std::vector<Shape> shapes;  ///< several shapes make a compound
  Vector3 centerOfMass;       ///< in the body frame; lowered for vehicles
  /// Scales the inertia computed from the shapes (above 1 resists rolling and spinning).
  Vector3 inertiaScale{1, 1, 1};
  bool trigger = false;     ///< reports entries, pushes nothing
  bool continuous = false;  ///< swept-sphere CCD against fast tunnelling
  float friction = 0.6f;
  float restitution = 0.0f;
  float linearDamping = 0.0f;
  float angularDamping = 0.05f;
  bool canSleep = true;
  uint64_t userData = 0;  ///< the owner's key (the engine stores its collider here)
};

/// A trigger volume was entered: `trigger` is the volume, `other` the body that entered.
struct TriggerEvent {
  BodyId trigger;
  BodyId other;
};

/// Two solid bodies touched for the first time since they were last apart.
struct CollisionEvent {
  BodyId a;
  BodyId b;
  Vector3 point;             ///< a contact point in world space
  Vector3 normal;            ///< contact normal, pointing from b towards a
  Vector3 relativeVelocity;  ///< velocity of a minus velocity of b at the contact
  float impulse = 0.0f;      ///< N·s the contact pushed with in that step (0 for a wheel)
};

struct RayHit {
  BodyId body;
  Vector3 point;
  Vector3 normal;
  float distance = 0.0f;
};

/// One wheel of a raycast vehicle, in the chassis body frame.
struct WheelDesc {
  Vector3 connection;  ///< where the suspension ray starts
  float radius = 0.35f;
  float suspensionRest = 0.35f;    ///< rest length of the spring, metres
  float suspensionTravel = 0.25f;  ///< largest compression, metres
  float stiffness = 35.0f;         ///< spring rate per kilogram of chassis (N/m/kg)
  float dampingCompression = 2.6f;
  float dampingRelaxation = 3.4f;
  float frictionSlip = 2.2f;    ///< tyre grip: largest friction over suspension force
  float rollInfluence = 0.08f;  ///< 0 keeps side forces from rolling the chassis, 1 is physical
  bool front = false;
};

struct WheelState {
  bool grounded = false;
  Vector3 contactPoint;
  Vector3 contactNormal;
  float suspensionLength = 0.0f;  ///< current spring length
  float compression = 0.0f;       ///< rest length minus current length (positive = squeezed)
  float suspensionForce = 0.0f;   ///< newtons
  float rotation = 0.0f;          ///< spin angle, radians
  float steering = 0.0f;          ///< radians, positive turns right
  float skid = 1.0f;              ///< 1 = gripping, towards 0 = sliding
  Vector3 position;               ///< wheel centre in world space
  Quaternion orientation;         ///< steering and spin applied
};

class World {
 public:
  World();
  ~World();
  World(const World&) = delete;
  World& operator=(const World&) = delete;

  void SetGravity(Vector3 g);
  Vector3 Gravity() const;

  BodyId CreateBody(const BodyDesc& desc);
  void DestroyBody(BodyId id);
  bool IsValid(BodyId id) const;
  size_t BodyCount() const;

  /// Pose of the body's own frame (not its centre of mass).
  void SetPose(BodyId id, Vector3 position, Quaternion rotation);
  Vector3 Position(BodyId id) const;
  Quaternion Rotation(BodyId id) const;
  Vector3 CenterOfMassWorld(BodyId id) const;

  void SetLinearVelocity(BodyId id, Vector3 v);
  Vector3 LinearVelocity(BodyId id) const;
  void SetAngularVelocity(BodyId id, Vector3 w);  ///< radians per second
  Vector3 AngularVelocity(BodyId id) const;
  /// Velocity of a point fixed to the body.
  Vector3 PointVelocity(BodyId id, Vector3 worldPoint) const;

  /// Switches a body between kinematic and dynamic (static bodies stay static).
  void SetKinematic(BodyId id, bool kinematic);
  bool IsKinematic(BodyId id) const;
  BodyType Type(BodyId id) const;
  void SetMass(BodyId id, float mass);
  float Mass(BodyId id) const;
  bool IsTrigger(BodyId id) const;
  uint64_t UserData(BodyId id) const;
  /// Turns contact response off or on (a disabled body neither collides nor triggers).
  void SetEnabled(BodyId id, bool enabled);

  /// Swept-sphere CCD of a moving body: a sphere of `radius` around the centre of mass is
  /// swept whenever a step moves the body further than `threshold`; 0 turns CCD off.
  void SetContinuous(BodyId id, float radius, float threshold);

  void ApplyForce(BodyId id, Vector3 force, Vector3 worldPoint);
  void ApplyCentralForce(BodyId id, Vector3 force);
  void ApplyTorque(BodyId id, Vector3 torque);
  void ApplyImpulse(BodyId id, Vector3 impulse, Vector3 worldPoint);
  void WakeUp(BodyId id);

  /// Advances the world by exactly one step of `dt` seconds and collects its events.
  void Step(float dt);
  /// Trigger entries and collision begins of the last step, in a stable order.
  const std::vector<TriggerEvent>& TriggerEnters() const;
  /// Bodies that left a trigger volume in the last step (not those disabled or destroyed).
  const std::vector<TriggerEvent>& TriggerExits() const;
  const std::vector<CollisionEvent>& CollisionBegins() const;

  /// Closest solid hit along the segment; triggers and `ignore` are skipped.
  bool Raycast(Vector3 from, Vector3 to, RayHit& hit, BodyId ignore = {}) const;
  /// The first solid surface a sphere of `radius` meets when swept from `from` to `to`;
  /// triggers and `ignore` are skipped. `hit.distance` is how far the centre travelled.
  bool SphereCast(Vector3 from, Vector3 to, float radius, RayHit& hit, BodyId ignore = {}) const;

  /// A raycast vehicle on a dynamic chassis body. Wheels are cast with our own raycaster,
  /// which skips the chassis and everything without contact response (trigger volumes).
  VehicleId CreateVehicle(BodyId chassis, const std::vector<WheelDesc>& wheels);
  void DestroyVehicle(VehicleId id);
  bool IsValid(VehicleId id) const;
  int WheelCount(VehicleId id) const;
  /// Drive force (newtons, along the wheel's heading), brake (impulse per step, N·s) and
  /// steering angle (radians, positive right) of one wheel for the next steps.
  void SetWheelControl(VehicleId id, int wheel, float engineForce, float brake, float steering);
  WheelState Wheel(VehicleId id, int wheel) const;
  /// Signed speed along the chassis forward axis, metres per second.
  float ForwardSpeed(VehicleId id) const;

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace engine::physics
