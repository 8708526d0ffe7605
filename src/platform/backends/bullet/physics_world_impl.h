#pragma once
// What the Bullet backend's files share: the world's state behind World's interface, the
// data of each body and vehicle, and the conversions to Bullet's types. Internal to the
// backend; nothing outside backends/bullet/ includes it.

#include <BulletCollision/CollisionDispatch/btInternalEdgeUtility.h>
#include <BulletDynamics/Vehicle/btRaycastVehicle.h>
#include <btBulletDynamicsCommon.h>

#include <memory>
#include <unordered_set>
#include <vector>

#include "platform/backends/bullet/physics_wheels.h"
#include "platform/backends/bullet/physics_world.h"

namespace engine::physics::bullet {

inline btVector3 ToBt(Vector3 v) { return {v.x, v.y, v.z}; }
inline Vector3 FromBt(const btVector3& v) { return {v.x(), v.y(), v.z()}; }
inline btQuaternion ToBt(Quaternion q) { return {q.x, q.y, q.z, q.w}; }
inline Quaternion FromBt(const btQuaternion& q) { return {q.x(), q.y(), q.z(), q.w()}; }

// Members are destroyed bottom-up: the body before its shapes, shapes before mesh data.
struct BodyData {
  std::vector<std::vector<btScalar>> meshVertices;
  std::vector<std::vector<int>> meshIndices;
  std::vector<std::unique_ptr<btTriangleIndexVertexArray>> meshArrays;
  std::vector<std::unique_ptr<btTriangleInfoMap>> edgeInfo;  // internal edges of the meshes
  std::vector<std::unique_ptr<btCollisionShape>> shapes;     // compound root last
  std::unique_ptr<btRigidBody> body;
  btVector3 com{0, 0, 0};
  btVector3 inertiaScale{1, 1, 1};
  BodyType type = BodyType::Static;
  float mass = 1.0f;
  bool trigger = false;
  bool enabled = true;
  bool canSleep = true;
  bool hasMesh = false;
  uint64_t userData = 0;
  btVector3 velocityBefore{0, 0, 0};  // at the start of the step, for impact speeds
  btVector3 spinBefore{0, 0, 0};
};

struct VehicleData {
  std::unique_ptr<WheelRaycaster> raycaster;
  std::unique_ptr<btRaycastVehicle> vehicle;
  BodyId chassis;
};

template <typename T>
struct Slot {
  std::unique_ptr<T> data;
  uint32_t generation = 0;
};

// A contact-added callback: contacts with a road mesh take its triangles' face normals on
// internal edges (physics_shapes.cpp).
bool AdjustMeshContact(btManifoldPoint& cp, const btCollisionObjectWrapper* a, int partA,
                       int indexA, const btCollisionObjectWrapper* b, int partB, int indexB);

}  // namespace engine::physics::bullet

namespace engine::physics {

struct World::Impl {
  btDefaultCollisionConfiguration config;
  btCollisionDispatcher dispatcher{&config};
  btDbvtBroadphase broadphase;
  btSequentialImpulseConstraintSolver solver;
  btDiscreteDynamicsWorld world{&dispatcher, &broadphase, &solver, &config};

  std::vector<bullet::Slot<bullet::BodyData>> bodies;
  std::vector<uint32_t> freeBodies;
  std::vector<bullet::Slot<bullet::VehicleData>> vehicles;
  std::vector<uint32_t> freeVehicles;
  size_t bodyCount = 0;

  long steps = 0;  // steps begun; wheel raycasters refresh their candidates per step
  std::unordered_set<uint64_t> touching, touchingPrev;
  std::unordered_set<uint64_t> inside, insidePrev;
  std::vector<TriggerEvent> triggerEnters, triggerExits;
  std::vector<CollisionEvent> collisionBegins;

  Impl();
  // Keeps each moving body's velocity at the start of a step, for impact speeds.
  static void BeforeStep(btDynamicsWorld* w, btScalar);

  bullet::BodyData* Get(BodyId id) const {
    if (!id || id.index >= bodies.size()) return nullptr;
    const auto& slot = bodies[id.index];
    return slot.generation == id.generation ? slot.data.get() : nullptr;
  }
  bullet::VehicleData* Get(VehicleId id) const {
    if (!id || id.index >= vehicles.size()) return nullptr;
    const auto& slot = vehicles[id.index];
    return slot.generation == id.generation ? slot.data.get() : nullptr;
  }
  BodyId IdOf(const btCollisionObject* obj) const {
    return {uint32_t(obj->getUserIndex()), uint32_t(obj->getUserIndex2())};
  }

  btTransform CenterTransform(const bullet::BodyData& d, Vector3 pos, Quaternion rot) const {
    btTransform t(bullet::ToBt(rot.Normalized()), bullet::ToBt(pos));
    return t * btTransform(btQuaternion::getIdentity(), d.com);
  }

  btCollisionShape* BuildShape(bullet::BodyData& d, const Shape& s, bool dynamic);
  void AddToWorld(bullet::BodyData& d);
  void ApplyType(bullet::BodyData& d);
  void ForgetPairs(uint32_t index);
  // The step's trigger and collision events, in phases (physics_contacts.cpp).
  void CollectEvents();
  void CollectManifoldEvents();
  void CollectWheelEvents();
  void CarryAsleepPairs(const std::unordered_set<uint64_t>& prev,
                        std::unordered_set<uint64_t>& now);
  void CollectTriggerExits();
};

}  // namespace engine::physics
