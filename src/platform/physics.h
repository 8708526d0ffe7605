#pragma once
// Rigid bodies, colliders, trigger volumes and contact calls for scene objects.
//
// How objects become bodies:
// - A Collider with no Rigidbody on its object or above it is a static body. Static bodies
//   are read from their transform when they are created or re-enabled; an object that moves
//   every frame (a turning obstacle, a moving platform) needs a Rigidbody with isKinematic.
// - A Rigidbody makes one body of every solid Collider on its object and on its children
//   that have no Rigidbody of their own. Its transform follows the simulation; moving the
//   transform from code teleports the body.
// - A trigger Collider (isTrigger) is a body of its own that pushes nothing; under a
//   Rigidbody it moves with its object.
// - Inactive objects and disabled colliders take no part.
//
// Contact calls: after each fixed step, OnTriggerEnter(Collider& other) (and OnTriggerExit) and
// OnCollisionEnter(Collision&) run on the enabled components of both objects (for a
// Rigidbody's compound: the object of the collider and that of the Rigidbody), once per
// entry or first touch. A collider's other object is `other.gameObject()` (its tag, its
// renderer). A vehicle's wheels count as its body: what they rest on is touched too.
//
// The system (PhysicsSystem) must be installed on the World; the game installs it at start
// (app/systems.cpp). Tests: `tw.world().AddSystem<engine::PhysicsSystem>()`.

#include <memory>
#include <vector>

#include "platform/math.h"
#include "platform/scene.h"

namespace engine {

namespace physics {
class World;
struct BodyId;
}  // namespace physics

class PhysicsSystem;
class Rigidbody;

class Collider : public Component {
 public:
  ~Collider() override;
  bool isTrigger() const { return isTrigger_; }
  void SetTrigger(bool trigger);
  /// Offset of the shape from the object's origin, in the object's own (scaled) frame.
  Vector3 center() const { return center_; }
  void SetCenter(Vector3 c);
  float friction = 0.6f;  ///< read when the body is built
  /// The Rigidbody whose body this collider is part of (on this object or above), or null.
  Rigidbody* attachedRigidbody() const;

  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;

 protected:
  void Changed();

 private:
  bool isTrigger_ = false;
  Vector3 center_;
};

class BoxCollider final : public Collider {
 public:
  Vector3 size() const { return size_; }
  void SetSize(Vector3 s);

 private:
  Vector3 size_ = Vector3::One();
};

class SphereCollider final : public Collider {
 public:
  float radius() const { return radius_; }
  void SetRadius(float r);

 private:
  float radius_ = 0.5f;
};

/// Triangles in the object's frame. Moving bodies collide with its convex hull.
class MeshCollider final : public Collider {
 public:
  const std::vector<Vector3>& vertices() const { return vertices_; }
  const std::vector<uint32_t>& triangles() const { return triangles_; }
  void SetMesh(std::vector<Vector3> vertices, std::vector<uint32_t> triangles);
  bool convex() const { return convex_; }
  void SetConvex(bool c);

 private:
  std::vector<Vector3> vertices_;
  std::vector<uint32_t> triangles_;
  bool convex_ = false;
};

class Rigidbody final : public Component {
 public:
  ~Rigidbody() override;
  float mass() const { return mass_; }
  void SetMass(float m);
  /// A kinematic body is moved by its transform and pushes dynamic bodies; gravity and
  /// contacts do not move it. Switching back to simulated keeps its pose.
  bool isKinematic() const { return isKinematic_; }
  void SetKinematic(bool kinematic);
  Vector3 velocity() const;
  void SetVelocity(Vector3 v);
  /// Radians per second.
  Vector3 angularVelocity() const;
  void SetAngularVelocity(Vector3 w);
  /// In the object's frame; read when the body is built.
  Vector3 centerOfMass() const { return centerOfMass_; }
  void SetCenterOfMass(Vector3 c);
  /// Scales the inertia from the shapes (pitch, yaw, roll); above 1 resists turning.
  Vector3 inertiaScale = Vector3::One();
  /// Swept collision so that a fast body cannot pass through thin walls.
  bool continuous = false;
  float drag = 0.0f;
  float angularDrag = 0.05f;
  bool canSleep = true;

  void AddForce(Vector3 force);
  void AddForceAtPosition(Vector3 force, Vector3 worldPoint);
  void AddTorque(Vector3 torque);
  /// Sets the body to the pose now, without waiting for the next step.
  void MovePosition(Vector3 position);

  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;

 private:
  friend class PhysicsSystem;
  void Changed();
  float mass_ = 1.0f;
  bool isKinematic_ = false;
  Vector3 centerOfMass_;
  Vector3 pendingVelocity_;  // kept until the body exists
  Vector3 pendingAngular_;
};

struct ContactPoint {
  Vector3 point;
  Vector3 normal;  ///< points towards the object that receives the call
};

/// What OnCollisionEnter receives: the other side of the contact.
struct Collision {
  GameObject* gameObject = nullptr;  ///< the other object (its collider's object)
  Collider* collider = nullptr;      ///< the other collider
  Rigidbody* rigidbody = nullptr;    ///< the other body's Rigidbody, if any
  Transform* transform = nullptr;
  Vector3 relativeVelocity;  ///< other's velocity minus ours at the contact
  float impulse = 0.0f;      ///< N·s the first touch pushed with (0 for a wheel's)
  std::vector<ContactPoint> contacts;
};

struct RaycastHit {
  Vector3 point;
  Vector3 normal;
  float distance = 0.0f;
  Collider* collider = nullptr;
  Rigidbody* rigidbody = nullptr;
};

/// Scene queries; all false or empty when no physics system is installed.
class Physics {
 public:
  /// Closest solid collider along the ray (triggers, and the body of `ignore`, are skipped).
  static bool Raycast(Vector3 origin, Vector3 direction, RaycastHit& hit,
                      float maxDistance = 1000.0f, Rigidbody* ignore = nullptr);
  /// The first solid collider a sphere of `radius` meets when swept along the ray (triggers
  /// and the body of `ignore` are skipped); `hit.distance` is how far its centre got.
  static bool SphereCast(Vector3 origin, float radius, Vector3 direction, RaycastHit& hit,
                         float maxDistance, Rigidbody* ignore = nullptr);
  static Vector3 gravity();
  static void SetGravity(Vector3 g);
};

/// The engine system that keeps the physics world in step with the scene.
class PhysicsSystem final : public EngineSystem {
 public:
  PhysicsSystem();
  ~PhysicsSystem() override;

  /// The installed system of the current World, or null.
  static PhysicsSystem* Get();

  void PhysicsStep(float dt) override;
  void SceneUnloading() override;

  physics::World& world();
  /// Builds or rebuilds bodies that changed, now (the next step does it anyway).
  void Sync();
  /// Re-reads the poses of static colliders (after moving a track built at the origin).
  void ResyncStatic();
  /// The body of a Rigidbody, built now if needed (engine code: the vehicle attaches to it).
  physics::BodyId BodyOf(Rigidbody& rb);
  /// The collider and Rigidbody a body was built from (null when unknown).
  Collider* ColliderOf(const physics::BodyId& body) const;
  Rigidbody* RigidbodyOf(const physics::BodyId& body) const;
  /// Physics steps run since the system was installed.
  long StepCount() const;

  // Called by the components.
  void MarkDirty(Component& owner);
  void Forget(Component& owner);
  void KinematicChanged(Rigidbody& rb);

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace engine
