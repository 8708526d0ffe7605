#include "platform/backends/bullet/physics_world.h"

#include <BulletCollision/CollisionDispatch/btInternalEdgeUtility.h>
#include <BulletCollision/NarrowPhaseCollision/btRaycastCallback.h>
#include <BulletDynamics/Vehicle/btRaycastVehicle.h>
#include <btBulletDynamicsCommon.h>

#include <algorithm>
#include <cassert>
#include <cmath>
#include <tuple>
#include <unordered_set>

#include "platform/log.h"

namespace engine::physics {

namespace {

btVector3 ToBt(Vector3 v) { return {v.x, v.y, v.z}; }
Vector3 FromBt(const btVector3& v) { return {v.x(), v.y(), v.z()}; }
btQuaternion ToBt(Quaternion q) { return {q.x, q.y, q.z, q.w}; }
Quaternion FromBt(const btQuaternion& q) { return {q.x(), q.y(), q.z(), q.w()}; }

// A solid pair counts as touching from this depth on, and stays touching until its points
// drift further apart than the release distance: one begin per real contact, no flicker while
// a body rests or slides.
constexpr float kTouchDistance = 0.01f;
constexpr float kReleaseDistance = 0.05f;

uint64_t PairKey(uint32_t a, uint32_t b) {
  if (a > b) std::swap(a, b);
  return (uint64_t(a) << 32) | b;
}

// A box sliding over a road mesh otherwise catches on the edges between its triangles
// (where a slope meets the flat, say) and stops dead: contacts with a mesh take the
// triangle's face normal where the edge is an internal one.
bool AdjustMeshContact(btManifoldPoint& cp, const btCollisionObjectWrapper* a, int partA,
                       int indexA, const btCollisionObjectWrapper* b, int partB, int indexB) {
  auto isMesh = [](const btCollisionObjectWrapper* w) {
    return w->getCollisionObject()->getCollisionShape()->getShapeType() ==
           TRIANGLE_MESH_SHAPE_PROXYTYPE;
  };
  if (isMesh(b))
    btAdjustInternalEdgeContacts(cp, b, a, partB, indexB);
  else if (isMesh(a))
    btAdjustInternalEdgeContacts(cp, a, b, partA, indexA);
  return true;
}

// Exact ray against a box in its own frame (slab test). Bullet's convex casts miss by
// decimetres on road slabs a few hundred metres long, enough to drop a wheel through.
bool RayBox(const btVector3& a, const btVector3& b, const btVector3& half, btScalar& fraction,
            btVector3& normal) {
  btScalar enter = 0, exit = fraction;
  int axis = -1;
  btScalar sign = 1;
  btVector3 d = b - a;
  for (int i = 0; i < 3; ++i) {
    if (std::fabs(d[i]) < 1e-12f) {
      if (a[i] < -half[i] || a[i] > half[i]) return false;
      continue;
    }
    btScalar t0 = (-half[i] - a[i]) / d[i], t1 = (half[i] - a[i]) / d[i];
    btScalar s = -1;
    if (t0 > t1) {
      std::swap(t0, t1);
      s = 1;
    }
    if (t0 > enter) {
      enter = t0;
      axis = i;
      sign = s;
    }
    exit = std::min(exit, t1);
    if (enter > exit) return false;
  }
  if (axis < 0) return false;  // starts inside: not a surface hit
  fraction = enter;
  normal = btVector3(0, 0, 0);
  normal[axis] = sign;
  return true;
}

// The closest solid surface along a segment. Skips one object (a wheel's own chassis) and
// everything that pushes nothing (trigger volumes), so that a finish volume never takes the
// ground away from the wheels. Boxes are tested exactly, other shapes through Bullet.
class SolidRay final : public btBroadphaseRayCallback {
 public:
  SolidRay(const btVector3& from, const btVector3& to, const btCollisionObject* skip)
      : from_(from), to_(to), skip_(skip) {
    btVector3 dir = (to - from).normalized();
    for (int i = 0; i < 3; ++i) {
      m_rayDirectionInverse[i] = dir[i] == 0 ? btScalar(BT_LARGE_FLOAT) : 1 / dir[i];
      m_signs[i] = m_rayDirectionInverse[i] < 0;
    }
    m_lambda_max = dir.dot(to - from);
  }

  bool process(const btBroadphaseProxy* proxy) override {
    auto* obj = static_cast<const btCollisionObject*>(proxy->m_clientObject);
    if (obj == skip_ || !obj->hasContactResponse()) return true;
    Test(obj, obj->getCollisionShape(), obj->getWorldTransform());
    return true;
  }

  void Test(const btCollisionObject* obj, const btCollisionShape* shape, const btTransform& t) {
    if (shape->getShapeType() == COMPOUND_SHAPE_PROXYTYPE) {
      auto* compound = static_cast<const btCompoundShape*>(shape);
      for (int i = 0; i < compound->getNumChildShapes(); ++i)
        Test(obj, compound->getChildShape(i), t * compound->getChildTransform(i));
      return;
    }
    if (shape->getShapeType() == BOX_SHAPE_PROXYTYPE) {
      auto* box = static_cast<const btBoxShape*>(shape);
      btTransform inv = t.inverse();
      btScalar f = fraction;
      btVector3 n;
      if (RayBox(inv(from_), inv(to_), box->getHalfExtentsWithMargin(), f, n) && f < fraction)
        Hit(obj, f, t.getBasis() * n);
      return;
    }
    btCollisionWorld::ClosestRayResultCallback cb(from_, to_);
    cb.m_flags |= btTriangleRaycastCallback::kF_UseGjkConvexCastRaytest;
    cb.m_closestHitFraction = fraction;
    btTransform a(btQuaternion::getIdentity(), from_), b(btQuaternion::getIdentity(), to_);
    btCollisionWorld::rayTestSingle(a, b, const_cast<btCollisionObject*>(obj), shape, t, cb);
    if (cb.hasHit() && cb.m_closestHitFraction < fraction)
      Hit(obj, cb.m_closestHitFraction, cb.m_hitNormalWorld);
  }

  void Hit(const btCollisionObject* obj, btScalar f, const btVector3& n) {
    fraction = f;
    normal = n.normalized();
    if (normal.dot(to_ - from_) > 0) normal = -normal;
    object = obj;
  }

  btScalar fraction = 1;
  btVector3 normal{0, 1, 0};
  const btCollisionObject* object = nullptr;

 private:
  btVector3 from_, to_;
  const btCollisionObject* skip_;
};

// The closest solid surface along a segment, over the whole broadphase.
bool CastSolidRay(btCollisionWorld* world, const btVector3& from, const btVector3& to,
                  const btCollisionObject* skip,
                  btVehicleRaycaster::btVehicleRaycasterResult& result,
                  const btCollisionObject** hit) {
  SolidRay ray(from, to, skip);
  world->getBroadphase()->rayTest(from, to, ray);
  if (!ray.object) return false;
  result.m_hitPointInWorld = from.lerp(to, ray.fraction);
  result.m_hitNormalInWorld = ray.normal;
  result.m_distFraction = ray.fraction;
  *hit = ray.object;
  return true;
}

// Wheel rays of one vehicle. Once per step it gathers the solid objects under the chassis
// with a single bounds query; each wheel's ray then tests only those (four ray walks of
// the broadphase cost more than the rest of the vehicle).
class WheelRaycaster final : public btVehicleRaycaster {
 public:
  WheelRaycaster(btCollisionWorld* world, const btCollisionObject* chassis, const long* step,
                 btScalar reach)
      : world_(world), chassis_(chassis), step_(step), reach_(reach) {}

  void* castRay(const btVector3& from, const btVector3& to,
                btVehicleRaycasterResult& result) override {
    if (cachedStep_ != *step_) Gather();
    SolidRay ray(from, to, chassis_);
    btVector3 lo = from, hi = from;
    lo.setMin(to);
    hi.setMax(to);
    for (const btCollisionObject* obj : candidates_) {
      const btBroadphaseProxy* p = obj->getBroadphaseHandle();
      if (!p || p->m_aabbMin.x() > hi.x() || p->m_aabbMax.x() < lo.x() ||
          p->m_aabbMin.y() > hi.y() || p->m_aabbMax.y() < lo.y() || p->m_aabbMin.z() > hi.z() ||
          p->m_aabbMax.z() < lo.z())
        continue;
      ray.Test(obj, obj->getCollisionShape(), obj->getWorldTransform());
    }
    hits_.push_back({ray.object, from.lerp(to, ray.fraction), ray.normal});
    if (!ray.object) return nullptr;
    result.m_hitPointInWorld = from.lerp(to, ray.fraction);
    result.m_hitNormalInWorld = ray.normal;
    result.m_distFraction = ray.fraction;
    return const_cast<btCollisionObject*>(ray.object);
  }

  // What each wheel's ray met in this step, in wheel order (the vehicle casts them in turn).
  struct Hit {
    const btCollisionObject* object;
    btVector3 point, normal;
  };
  const std::vector<Hit>& Hits() const { return hits_; }

 private:
  void Gather() {
    cachedStep_ = *step_;
    candidates_.clear();
    hits_.clear();
    btVector3 lo, hi;
    chassis_->getCollisionShape()->getAabb(chassis_->getWorldTransform(), lo, hi);
    lo -= btVector3(reach_, reach_, reach_);
    hi += btVector3(reach_, reach_, reach_);
    struct Collect : btBroadphaseAabbCallback {
      std::vector<const btCollisionObject*>* out;
      const btCollisionObject* skip;
      bool process(const btBroadphaseProxy* proxy) override {
        auto* obj = static_cast<const btCollisionObject*>(proxy->m_clientObject);
        if (obj != skip && obj->hasContactResponse()) out->push_back(obj);
        return true;
      }
    } collect;
    collect.out = &candidates_;
    collect.skip = chassis_;
    world_->getBroadphase()->aabbTest(lo, hi, collect);
  }

  btCollisionWorld* world_;
  const btCollisionObject* chassis_;
  const long* step_;
  btScalar reach_;
  long cachedStep_ = -1;
  std::vector<const btCollisionObject*> candidates_;
  std::vector<Hit> hits_;
};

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

}  // namespace

struct World::Impl {
  btDefaultCollisionConfiguration config;
  btCollisionDispatcher dispatcher{&config};
  btDbvtBroadphase broadphase;
  btSequentialImpulseConstraintSolver solver;
  btDiscreteDynamicsWorld world{&dispatcher, &broadphase, &solver, &config};

  std::vector<Slot<BodyData>> bodies;
  std::vector<uint32_t> freeBodies;
  std::vector<Slot<VehicleData>> vehicles;
  std::vector<uint32_t> freeVehicles;
  size_t bodyCount = 0;

  long steps = 0;  // steps begun; wheel raycasters refresh their candidates per step
  std::unordered_set<uint64_t> touching, touchingPrev;
  std::unordered_set<uint64_t> inside, insidePrev;
  std::vector<TriggerEvent> triggerEnters, triggerExits;
  std::vector<CollisionEvent> collisionBegins;

  Impl() {
    world.setGravity({0, -9.81f, 0});
    // Static bodies never move on their own: refreshing their bounds every step was most of
    // the cost of a track-sized world.
    world.setForceUpdateAllAabbs(false);
    world.setInternalTickCallback(&Impl::BeforeStep, this, true);
    gContactAddedCallback = &AdjustMeshContact;
  }

  static void BeforeStep(btDynamicsWorld* w, btScalar) {
    auto* self = static_cast<Impl*>(w->getWorldUserInfo());
    auto& moving = static_cast<btDiscreteDynamicsWorld*>(w)->getNonStaticRigidBodies();
    for (int i = 0; i < moving.size(); ++i) {
      btRigidBody* b = moving[i];
      uint32_t index = uint32_t(b->getUserIndex());
      if (index >= self->bodies.size() || !self->bodies[index].data) continue;
      self->bodies[index].data->velocityBefore = b->getLinearVelocity();
      self->bodies[index].data->spinBefore = b->getAngularVelocity();
    }
  }

  BodyData* Get(BodyId id) const {
    if (!id || id.index >= bodies.size()) return nullptr;
    const auto& slot = bodies[id.index];
    return slot.generation == id.generation ? slot.data.get() : nullptr;
  }
  VehicleData* Get(VehicleId id) const {
    if (!id || id.index >= vehicles.size()) return nullptr;
    const auto& slot = vehicles[id.index];
    return slot.generation == id.generation ? slot.data.get() : nullptr;
  }
  BodyId IdOf(const btCollisionObject* obj) const {
    return {uint32_t(obj->getUserIndex()), uint32_t(obj->getUserIndex2())};
  }

  btTransform CenterTransform(const BodyData& d, Vector3 pos, Quaternion rot) const {
    btTransform t(ToBt(rot.Normalized()), ToBt(pos));
    return t * btTransform(btQuaternion::getIdentity(), d.com);
  }

  btCollisionShape* BuildShape(BodyData& d, const Shape& s, bool dynamic) {
    std::unique_ptr<btCollisionShape> shape;
    switch (s.type) {
      case ShapeType::Box:
        shape = std::make_unique<btBoxShape>(ToBt(s.halfExtents));
        break;
      case ShapeType::Sphere:
        shape = std::make_unique<btSphereShape>(s.radius);
        break;
      case ShapeType::Capsule:
        shape = std::make_unique<btCapsuleShape>(s.radius, s.height);
        break;
      case ShapeType::Mesh:
        if (!dynamic && s.indices.size() >= 3 && !s.points.empty()) {
          auto& verts = d.meshVertices.emplace_back();
          for (Vector3 p : s.points) verts.insert(verts.end(), {p.x, p.y, p.z});
          auto& idx = d.meshIndices.emplace_back(s.indices.begin(), s.indices.end());
          idx.resize(idx.size() / 3 * 3);
          for (int& i : idx)
            if (i < 0 || size_t(i) >= s.points.size()) i = 0;  // a bad index must not read wild
          btIndexedMesh mesh;
          mesh.m_numTriangles = int(idx.size() / 3);
          mesh.m_triangleIndexBase = reinterpret_cast<const unsigned char*>(idx.data());
          mesh.m_triangleIndexStride = 3 * sizeof(int);
          mesh.m_numVertices = int(s.points.size());
          mesh.m_vertexBase = reinterpret_cast<const unsigned char*>(verts.data());
          mesh.m_vertexStride = 3 * sizeof(btScalar);
          auto& arrays = d.meshArrays.emplace_back(std::make_unique<btTriangleIndexVertexArray>());
          arrays->addIndexedMesh(mesh, PHY_INTEGER);
          auto bvh = std::make_unique<btBvhTriangleMeshShape>(arrays.get(), true);
          auto& info = d.edgeInfo.emplace_back(std::make_unique<btTriangleInfoMap>());
          btGenerateInternalEdgeInfo(bvh.get(), info.get());
          d.hasMesh = true;
          shape = std::move(bvh);
          break;
        }
        [[fallthrough]];  // a moving mesh collides as its hull
      case ShapeType::Convex: {
        auto hull = std::make_unique<btConvexHullShape>();
        for (Vector3 p : s.points) hull->addPoint(ToBt(p), false);
        hull->recalcLocalAabb();
        hull->setMargin(0.01f);
        shape = std::move(hull);
        break;
      }
    }
    btCollisionShape* raw = shape.get();
    d.shapes.push_back(std::move(shape));
    return raw;
  }

  // Collision groups: static solids meet only moving bodies; triggers also notice kinematic
  // bodies (a moved obstacle entering a zone), which static solids ignore.
  void AddToWorld(BodyData& d) {
    using P = btBroadphaseProxy;
    const int dynamicGroup = P::DefaultFilter, staticGroup = P::StaticFilter,
              kinematicGroup = P::KinematicFilter, sensorGroup = P::SensorTrigger;
    int group, mask;
    if (d.trigger) {
      group = sensorGroup;
      mask = dynamicGroup | kinematicGroup;
    } else if (d.type == BodyType::Dynamic) {
      group = dynamicGroup;
      mask = P::AllFilter;
    } else if (d.type == BodyType::Kinematic) {
      group = kinematicGroup;
      mask = dynamicGroup | sensorGroup;
    } else {
      group = staticGroup;
      mask = dynamicGroup;
    }
    btRigidBody* b = d.body.get();
    world.addRigidBody(b, group, mask);
    if (d.type == BodyType::Dynamic)
      b->setActivationState(d.canSleep ? ACTIVE_TAG : DISABLE_DEACTIVATION);
    else if (d.type == BodyType::Kinematic)
      b->setActivationState(DISABLE_DEACTIVATION);
    else
      b->setActivationState(ISLAND_SLEEPING);  // never refreshed unless moved
  }

  void ApplyType(BodyData& d) {
    btRigidBody* b = d.body.get();
    int flags = b->getCollisionFlags() &
                ~(btCollisionObject::CF_STATIC_OBJECT | btCollisionObject::CF_KINEMATIC_OBJECT);
    if (d.type == BodyType::Static) flags |= btCollisionObject::CF_STATIC_OBJECT;
    if (d.type == BodyType::Kinematic) flags |= btCollisionObject::CF_KINEMATIC_OBJECT;
    b->setCollisionFlags(flags);
    if (d.type == BodyType::Dynamic) {
      btVector3 inertia(0, 0, 0);
      b->getCollisionShape()->calculateLocalInertia(d.mass, inertia);
      inertia *= d.inertiaScale;
      b->setMassProps(d.mass, inertia);
    } else {
      b->setMassProps(0, btVector3(0, 0, 0));
      b->setLinearVelocity({0, 0, 0});
      b->setAngularVelocity({0, 0, 0});
    }
    b->updateInertiaTensor();
  }

  void ForgetPairs(uint32_t index) {
    for (auto* set : {&touching, &touchingPrev, &inside, &insidePrev}) {
      for (auto it = set->begin(); it != set->end();) {
        uint32_t lo = uint32_t(*it >> 32), hi = uint32_t(*it & 0xffffffffu);
        it = (lo == index || hi == index) ? set->erase(it) : std::next(it);
      }
    }
  }

  void CollectEvents();
};

Shape Shape::Box(Vector3 halfExtents, Vector3 center, Quaternion rotation) {
  Shape s;
  s.type = ShapeType::Box;
  s.halfExtents = halfExtents;
  s.center = center;
  s.rotation = rotation;
  return s;
}
Shape Shape::Sphere(float radius, Vector3 center) {
  Shape s;
  s.type = ShapeType::Sphere;
  s.radius = radius;
  s.center = center;
  return s;
}
Shape Shape::Capsule(float radius, float height, Vector3 center) {
  Shape s;
  s.type = ShapeType::Capsule;
  s.radius = radius;
  s.height = height;
  s.center = center;
  return s;
}
Shape Shape::Convex(std::vector<Vector3> points, Vector3 center) {
  Shape s;
  s.type = ShapeType::Convex;
  s.points = std::move(points);
  s.center = center;
  return s;
}
Shape Shape::Mesh(std::vector<Vector3> vertices, std::vector<uint32_t> indices) {
  Shape s;
  s.type = ShapeType::Mesh;
  s.points = std::move(vertices);
  s.indices = std::move(indices);
  return s;
}

World::World() : impl_(std::make_unique<Impl>()) {}

World::~World() {
  // Vehicles reference their chassis: remove them first, then every body.
  for (auto& slot : impl_->vehicles)
    if (slot.data) impl_->world.removeAction(slot.data->vehicle.get());
  for (auto& slot : impl_->bodies)
    if (slot.data && slot.data->enabled) impl_->world.removeRigidBody(slot.data->body.get());
}

void World::SetGravity(Vector3 g) { impl_->world.setGravity(ToBt(g)); }
Vector3 World::Gravity() const { return FromBt(impl_->world.getGravity()); }

BodyId World::CreateBody(const BodyDesc& desc) {
  auto d = std::make_unique<BodyData>();
  d->type = desc.type;
  d->mass = desc.type == BodyType::Dynamic ? std::max(desc.mass, 0.001f) : desc.mass;
  d->trigger = desc.trigger;
  d->canSleep = desc.canSleep;
  d->userData = desc.userData;
  d->com = ToBt(desc.centerOfMass);
  d->inertiaScale = ToBt(desc.inertiaScale);

  bool dynamic = desc.type == BodyType::Dynamic;
  std::vector<Shape> shapes = desc.shapes;
  if (shapes.empty()) shapes.push_back(Shape::Sphere(0.01f));
  btCollisionShape* root = nullptr;
  bool simple = shapes.size() == 1 && shapes[0].center == Vector3{} &&
                shapes[0].rotation == Quaternion{} && desc.centerOfMass == Vector3{};
  if (simple) {
    root = impl_->BuildShape(*d, shapes[0], dynamic);
  } else {
    auto compound = std::make_unique<btCompoundShape>();
    btTransform toCom(btQuaternion::getIdentity(), -d->com);
    for (const Shape& s : shapes) {
      btCollisionShape* child = impl_->BuildShape(*d, s, dynamic);
      compound->addChildShape(toCom * btTransform(ToBt(s.rotation.Normalized()), ToBt(s.center)),
                              child);
    }
    root = compound.get();
    d->shapes.push_back(std::move(compound));
  }

  btRigidBody::btRigidBodyConstructionInfo info(0, nullptr, root);
  info.m_friction = desc.friction;
  info.m_restitution = desc.restitution;
  info.m_linearDamping = desc.linearDamping;
  info.m_angularDamping = desc.angularDamping;
  info.m_startWorldTransform = impl_->CenterTransform(*d, desc.position, desc.rotation);
  d->body = std::make_unique<btRigidBody>(info);
  btRigidBody* b = d->body.get();
  impl_->ApplyType(*d);
  if (desc.trigger)
    b->setCollisionFlags(b->getCollisionFlags() | btCollisionObject::CF_NO_CONTACT_RESPONSE);
  if (d->hasMesh)
    b->setCollisionFlags(b->getCollisionFlags() | btCollisionObject::CF_CUSTOM_MATERIAL_CALLBACK);
  if (desc.continuous && dynamic) {
    btVector3 lo, hi;
    root->getAabb(btTransform::getIdentity(), lo, hi);
    btVector3 half = (hi - lo) * 0.5f;
    float smallest = std::max(0.02f, std::min({half.x(), half.y(), half.z()}));
    b->setCcdMotionThreshold(smallest * 0.5f);
    b->setCcdSweptSphereRadius(smallest * 0.5f);
  }

  uint32_t index;
  if (!impl_->freeBodies.empty()) {
    index = impl_->freeBodies.back();
    impl_->freeBodies.pop_back();
  } else {
    index = uint32_t(impl_->bodies.size());
    impl_->bodies.emplace_back();
  }
  auto& slot = impl_->bodies[index];
  slot.generation = slot.generation + 1 == 0 ? 1 : slot.generation + 1;
  b->setUserIndex(int(index));
  b->setUserIndex2(int(slot.generation));
  slot.data = std::move(d);
  impl_->AddToWorld(*slot.data);
  ++impl_->bodyCount;
  return {index, slot.generation};
}

void World::DestroyBody(BodyId id) {
  BodyData* d = impl_->Get(id);
  if (!d) return;
  for (uint32_t i = 0; i < impl_->vehicles.size(); ++i) {
    auto& v = impl_->vehicles[i];
    if (v.data && v.data->chassis == id) DestroyVehicle({i, v.generation});
  }
  if (d->enabled) impl_->world.removeRigidBody(d->body.get());
  impl_->ForgetPairs(id.index);
  impl_->bodies[id.index].data.reset();
  impl_->freeBodies.push_back(id.index);
  --impl_->bodyCount;
}

bool World::IsValid(BodyId id) const { return impl_->Get(id) != nullptr; }
size_t World::BodyCount() const { return impl_->bodyCount; }

void World::SetPose(BodyId id, Vector3 position, Quaternion rotation) {
  BodyData* d = impl_->Get(id);
  if (!d) return;
  btTransform t = impl_->CenterTransform(*d, position, rotation);
  btRigidBody* b = d->body.get();
  b->setWorldTransform(t);
  if (d->type != BodyType::Kinematic) b->setInterpolationWorldTransform(t);
  if (d->enabled) {
    impl_->world.updateSingleAabb(b);
    if (d->type == BodyType::Dynamic) b->activate(true);
  }
}

Vector3 World::Position(BodyId id) const {
  BodyData* d = impl_->Get(id);
  if (!d) return {};
  const btTransform& t = d->body->getWorldTransform();
  return FromBt(t * -d->com);
}

Quaternion World::Rotation(BodyId id) const {
  BodyData* d = impl_->Get(id);
  return d ? FromBt(d->body->getWorldTransform().getRotation()) : Quaternion{};
}

Vector3 World::CenterOfMassWorld(BodyId id) const {
  BodyData* d = impl_->Get(id);
  return d ? FromBt(d->body->getWorldTransform().getOrigin()) : Vector3{};
}

void World::SetLinearVelocity(BodyId id, Vector3 v) {
  BodyData* d = impl_->Get(id);
  if (!d || d->type != BodyType::Dynamic) return;
  d->body->setLinearVelocity(ToBt(v));
  if (v.SqrMagnitude() > 0) d->body->activate(true);
}
Vector3 World::LinearVelocity(BodyId id) const {
  BodyData* d = impl_->Get(id);
  return d ? FromBt(d->body->getLinearVelocity()) : Vector3{};
}
void World::SetAngularVelocity(BodyId id, Vector3 w) {
  BodyData* d = impl_->Get(id);
  if (!d || d->type != BodyType::Dynamic) return;
  d->body->setAngularVelocity(ToBt(w));
  if (w.SqrMagnitude() > 0) d->body->activate(true);
}
Vector3 World::AngularVelocity(BodyId id) const {
  BodyData* d = impl_->Get(id);
  return d ? FromBt(d->body->getAngularVelocity()) : Vector3{};
}
Vector3 World::PointVelocity(BodyId id, Vector3 worldPoint) const {
  BodyData* d = impl_->Get(id);
  if (!d) return {};
  btVector3 rel = ToBt(worldPoint) - d->body->getCenterOfMassPosition();
  return FromBt(d->body->getVelocityInLocalPoint(rel));
}

void World::SetKinematic(BodyId id, bool kinematic) {
  BodyData* d = impl_->Get(id);
  if (!d || d->type == BodyType::Static) return;
  BodyType want = kinematic ? BodyType::Kinematic : BodyType::Dynamic;
  if (d->type == want) return;
  if (d->enabled) impl_->world.removeRigidBody(d->body.get());
  d->type = want;
  impl_->ApplyType(*d);
  // A kinematic body's velocity came from its moves; the simulation starts at rest.
  d->body->setLinearVelocity({0, 0, 0});
  d->body->setAngularVelocity({0, 0, 0});
  d->body->setInterpolationWorldTransform(d->body->getWorldTransform());
  if (d->enabled) impl_->AddToWorld(*d);
}
bool World::IsKinematic(BodyId id) const {
  BodyData* d = impl_->Get(id);
  return d && d->type == BodyType::Kinematic;
}
BodyType World::Type(BodyId id) const {
  BodyData* d = impl_->Get(id);
  return d ? d->type : BodyType::Static;
}
void World::SetMass(BodyId id, float mass) {
  BodyData* d = impl_->Get(id);
  if (!d || mass <= 0) return;
  d->mass = mass;
  if (d->type == BodyType::Dynamic) impl_->ApplyType(*d);
}
float World::Mass(BodyId id) const {
  BodyData* d = impl_->Get(id);
  return d ? d->mass : 0.0f;
}
bool World::IsTrigger(BodyId id) const {
  BodyData* d = impl_->Get(id);
  return d && d->trigger;
}
uint64_t World::UserData(BodyId id) const {
  BodyData* d = impl_->Get(id);
  return d ? d->userData : 0;
}
void World::SetEnabled(BodyId id, bool enabled) {
  BodyData* d = impl_->Get(id);
  if (!d || d->enabled == enabled) return;
  d->enabled = enabled;
  if (enabled) {
    impl_->AddToWorld(*d);
  } else {
    impl_->world.removeRigidBody(d->body.get());
    impl_->ForgetPairs(id.index);
  }
}

void World::SetContinuous(BodyId id, float radius, float threshold) {
  BodyData* d = impl_->Get(id);
  if (!d) return;
  d->body->setCcdSweptSphereRadius(std::max(0.0f, radius));
  d->body->setCcdMotionThreshold(radius > 0 ? std::max(threshold, 0.001f) : 0.0f);
}

void World::ApplyForce(BodyId id, Vector3 force, Vector3 worldPoint) {
  BodyData* d = impl_->Get(id);
  if (!d || d->type != BodyType::Dynamic) return;
  d->body->applyForce(ToBt(force), ToBt(worldPoint) - d->body->getCenterOfMassPosition());
}
void World::ApplyCentralForce(BodyId id, Vector3 force) {
  BodyData* d = impl_->Get(id);
  if (!d || d->type != BodyType::Dynamic) return;
  d->body->applyCentralForce(ToBt(force));
}
void World::ApplyTorque(BodyId id, Vector3 torque) {
  BodyData* d = impl_->Get(id);
  if (!d || d->type != BodyType::Dynamic) return;
  d->body->applyTorque(ToBt(torque));
}
void World::ApplyImpulse(BodyId id, Vector3 impulse, Vector3 worldPoint) {
  BodyData* d = impl_->Get(id);
  if (!d || d->type != BodyType::Dynamic) return;
  d->body->activate(true);
  d->body->applyImpulse(ToBt(impulse), ToBt(worldPoint) - d->body->getCenterOfMassPosition());
}
void World::WakeUp(BodyId id) {
  BodyData* d = impl_->Get(id);
  if (d && d->type == BodyType::Dynamic) d->body->activate(true);
}

void World::Step(float dt) {
  impl_->triggerEnters.clear();
  impl_->triggerExits.clear();
  impl_->collisionBegins.clear();
  if (dt <= 0) return;
  ++impl_->steps;
  impl_->world.stepSimulation(dt, 0, dt);
  impl_->CollectEvents();
}

void World::Impl::CollectEvents() {
  std::swap(touching, touchingPrev);
  std::swap(inside, insidePrev);
  touching.clear();
  inside.clear();

  int count = dispatcher.getNumManifolds();
  for (int m = 0; m < count; ++m) {
    btPersistentManifold* manifold = dispatcher.getManifoldByIndexInternal(m);
    int points = manifold->getNumContacts();
    if (points == 0) continue;
    const btCollisionObject* a = manifold->getBody0();
    const btCollisionObject* b = manifold->getBody1();
    BodyId ida = IdOf(a), idb = IdOf(b);
    bool trigA = !a->hasContactResponse(), trigB = !b->hasContactResponse();
    if (trigA && trigB) continue;
    uint64_t key = PairKey(ida.index, idb.index);

    int deepest = 0;
    for (int i = 1; i < points; ++i)
      if (manifold->getContactPoint(i).getDistance() <
          manifold->getContactPoint(deepest).getDistance())
        deepest = i;
    const btManifoldPoint& pt = manifold->getContactPoint(deepest);
    float depth = pt.getDistance();

    if (trigA || trigB) {
      if (depth >= 0) continue;
      if (!inside.insert(key).second) continue;
      if (!insidePrev.count(key))
        triggerEnters.push_back(trigA ? TriggerEvent{ida, idb} : TriggerEvent{idb, ida});
      continue;
    }
    bool was = touchingPrev.count(key) > 0;
    if (depth >= (was ? kReleaseDistance : kTouchDistance)) continue;
    if (!touching.insert(key).second) continue;
    if (was) continue;
    CollisionEvent e;
    e.a = ida;
    e.b = idb;
    e.point = FromBt(pt.getPositionWorldOnB());
    e.normal = FromBt(pt.m_normalWorldOnB);
    auto velocityAt = [&](const btCollisionObject* obj) {
      const btRigidBody* rb = btRigidBody::upcast(obj);
      BodyData* d = Get(IdOf(obj));
      if (!rb || !d || rb->isStaticOrKinematicObject()) return btVector3(0, 0, 0);
      btVector3 r = pt.getPositionWorldOnB() - rb->getCenterOfMassPosition();
      return d->velocityBefore + d->spinBefore.cross(r);
    };
    e.relativeVelocity = FromBt(velocityAt(a) - velocityAt(b));
    collisionBegins.push_back(e);
  }

  // A wheel resting on something touches it as the body would: driving onto a low hazard,
  // a checkpoint or a gift begins a collision even where the body itself stays clear.
  for (const auto& slot : vehicles) {
    const VehicleData* v = slot.data.get();
    BodyData* chassis = v ? Get(v->chassis) : nullptr;
    if (!chassis || !chassis->enabled) continue;
    for (const auto& hit : v->raycaster->Hits()) {
      if (!hit.object) continue;
      BodyId ground = IdOf(hit.object);
      uint64_t key = PairKey(v->chassis.index, ground.index);
      if (!touching.insert(key).second || touchingPrev.count(key)) continue;
      CollisionEvent e;
      e.a = v->chassis;
      e.b = ground;
      e.point = FromBt(hit.point);
      e.normal = FromBt(hit.normal);
      btVector3 r = hit.point - chassis->body->getCenterOfMassPosition();
      btVector3 va = chassis->velocityBefore + chassis->spinBefore.cross(r), vb(0, 0, 0);
      if (BodyData* g = Get(ground); g && g->type == BodyType::Dynamic)
        vb =
            g->velocityBefore + g->spinBefore.cross(hit.point - g->body->getCenterOfMassPosition());
      e.relativeVelocity = FromBt(va - vb);
      collisionBegins.push_back(e);
    }
  }

  // Two bodies that both fell asleep lose their manifold; they have not moved apart.
  auto carryAsleep = [&](const std::unordered_set<uint64_t>& prev,
                         std::unordered_set<uint64_t>& now) {
    for (uint64_t key : prev) {
      if (now.count(key)) continue;
      uint32_t lo = uint32_t(key >> 32), hi = uint32_t(key & 0xffffffffu);
      if (lo >= bodies.size() || hi >= bodies.size()) continue;
      const BodyData* x = bodies[lo].data.get();
      const BodyData* y = bodies[hi].data.get();
      if (x && y && x->enabled && y->enabled && !x->body->isActive() && !y->body->isActive())
        now.insert(key);
    }
  };
  carryAsleep(touchingPrev, touching);
  carryAsleep(insidePrev, inside);

  for (uint64_t key : insidePrev) {
    if (inside.count(key)) continue;
    uint32_t lo = uint32_t(key >> 32), hi = uint32_t(key & 0xffffffffu);
    const BodyData* x = lo < bodies.size() ? bodies[lo].data.get() : nullptr;
    const BodyData* y = hi < bodies.size() ? bodies[hi].data.get() : nullptr;
    if (!x || !y) continue;
    BodyId a{lo, bodies[lo].generation}, b{hi, bodies[hi].generation};
    triggerExits.push_back(x->trigger ? TriggerEvent{a, b} : TriggerEvent{b, a});
  }
  // Keep the order stable from run to run (the set's order is not).
  std::sort(
      triggerExits.begin(), triggerExits.end(), [](const TriggerEvent& p, const TriggerEvent& q) {
        return std::tie(p.trigger.index, p.other.index) < std::tie(q.trigger.index, q.other.index);
      });
}

const std::vector<TriggerEvent>& World::TriggerEnters() const { return impl_->triggerEnters; }
const std::vector<TriggerEvent>& World::TriggerExits() const { return impl_->triggerExits; }
const std::vector<CollisionEvent>& World::CollisionBegins() const { return impl_->collisionBegins; }

bool World::Raycast(Vector3 from, Vector3 to, RayHit& hit, BodyId ignore) const {
  const btCollisionObject* skip = nullptr;
  if (BodyData* d = impl_->Get(ignore)) skip = d->body.get();
  btVehicleRaycaster::btVehicleRaycasterResult result;
  const btCollisionObject* obj = nullptr;
  if (!CastSolidRay(&impl_->world, ToBt(from), ToBt(to), skip, result, &obj)) return false;
  hit.body = impl_->IdOf(obj);
  hit.point = FromBt(result.m_hitPointInWorld);
  hit.normal = FromBt(result.m_hitNormalInWorld);
  hit.distance = (to - from).Magnitude() * result.m_distFraction;
  return true;
}

VehicleId World::CreateVehicle(BodyId chassis, const std::vector<WheelDesc>& wheels) {
  BodyData* d = impl_->Get(chassis);
  if (!d || d->type == BodyType::Static) {
    Log::Warning("physics: a vehicle needs a moving chassis body");
    return {};
  }
  auto v = std::make_unique<VehicleData>();
  v->chassis = chassis;
  btRigidBody* body = d->body.get();
  float reach = 0;
  for (const WheelDesc& w : wheels)
    reach = std::max(reach, w.suspensionRest + w.suspensionTravel + w.radius);
  v->raycaster = std::make_unique<WheelRaycaster>(&impl_->world, body, &impl_->steps, reach + 0.5f);
  btRaycastVehicle::btVehicleTuning tuning;
  v->vehicle = std::make_unique<btRaycastVehicle>(tuning, body, v->raycaster.get());
  v->vehicle->setCoordinateSystem(0, 1, 2);
  for (const WheelDesc& w : wheels) {
    tuning.m_suspensionStiffness = w.stiffness;
    tuning.m_suspensionCompression = w.dampingCompression;
    tuning.m_suspensionDamping = w.dampingRelaxation;
    tuning.m_maxSuspensionTravelCm = w.suspensionTravel * 100.0f;
    tuning.m_frictionSlip = w.frictionSlip;
    // Landing from a jump must never be clipped by the force cap.
    tuning.m_maxSuspensionForce = d->mass * 60.0f;
    btWheelInfo& info = v->vehicle->addWheel(ToBt(w.connection) - d->com, {0, -1, 0}, {-1, 0, 0},
                                             w.suspensionRest, w.radius, tuning, w.front);
    info.m_rollInfluence = w.rollInfluence;
  }
  impl_->world.addAction(v->vehicle.get());
  body->setActivationState(DISABLE_DEACTIVATION);
  d->canSleep = false;

  uint32_t index;
  if (!impl_->freeVehicles.empty()) {
    index = impl_->freeVehicles.back();
    impl_->freeVehicles.pop_back();
  } else {
    index = uint32_t(impl_->vehicles.size());
    impl_->vehicles.emplace_back();
  }
  auto& slot = impl_->vehicles[index];
  slot.generation = slot.generation + 1 == 0 ? 1 : slot.generation + 1;
  slot.data = std::move(v);
  return {index, slot.generation};
}

void World::DestroyVehicle(VehicleId id) {
  VehicleData* v = impl_->Get(id);
  if (!v) return;
  impl_->world.removeAction(v->vehicle.get());
  impl_->vehicles[id.index].data.reset();
  impl_->freeVehicles.push_back(id.index);
}

bool World::IsValid(VehicleId id) const { return impl_->Get(id) != nullptr; }

int World::WheelCount(VehicleId id) const {
  VehicleData* v = impl_->Get(id);
  return v ? v->vehicle->getNumWheels() : 0;
}

void World::SetWheelControl(VehicleId id, int wheel, float engineForce, float brake,
                            float steering) {
  VehicleData* v = impl_->Get(id);
  if (!v || wheel < 0 || wheel >= v->vehicle->getNumWheels()) return;
  v->vehicle->applyEngineForce(engineForce, wheel);
  v->vehicle->setBrake(brake, wheel);
  v->vehicle->setSteeringValue(steering, wheel);
}

WheelState World::Wheel(VehicleId id, int wheel) const {
  WheelState s;
  VehicleData* v = impl_->Get(id);
  if (!v || wheel < 0 || wheel >= v->vehicle->getNumWheels()) return s;
  btWheelInfo& w = v->vehicle->getWheelInfo(wheel);
  // Refreshing the wheel transform clears the contact flag of the last step: keep it.
  bool contact = w.m_raycastInfo.m_isInContact;
  v->vehicle->updateWheelTransform(wheel, false);
  w.m_raycastInfo.m_isInContact = contact;
  s.grounded = contact;
  s.contactPoint = FromBt(w.m_raycastInfo.m_contactPointWS);
  s.contactNormal = FromBt(w.m_raycastInfo.m_contactNormalWS);
  s.suspensionLength = w.m_raycastInfo.m_suspensionLength;
  s.compression = w.getSuspensionRestLength() - w.m_raycastInfo.m_suspensionLength;
  s.suspensionForce = w.m_wheelsSuspensionForce;
  s.rotation = w.m_rotation;
  s.steering = w.m_steering;
  s.skid = w.m_skidInfo;
  s.position = FromBt(w.m_worldTransform.getOrigin());
  s.orientation = FromBt(w.m_worldTransform.getRotation());
  return s;
}

float World::ForwardSpeed(VehicleId id) const {
  VehicleData* v = impl_->Get(id);
  if (!v) return 0.0f;
  return v->vehicle->getCurrentSpeedKmHour() / 3.6f;
}

}  // namespace engine::physics
