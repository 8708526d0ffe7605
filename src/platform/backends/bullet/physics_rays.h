#pragma once
// Rays that meet only solid surfaces: the world's raycast and the wheels' suspension rays.
// Internal to the Bullet backend.

#include <BulletCollision/NarrowPhaseCollision/btRaycastCallback.h>
#include <BulletDynamics/Vehicle/btVehicleRaycaster.h>
#include <btBulletDynamicsCommon.h>

#include <algorithm>
#include <cmath>
#include <utility>

namespace engine::physics::bullet {

// Exact ray against a box in its own frame (slab test). Bullet's convex casts miss by
// decimetres on road slabs a few hundred metres long, enough to drop a wheel through.
inline bool RayBox(const btVector3& a, const btVector3& b, const btVector3& half,
                   btScalar& fraction, btVector3& normal) {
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
                  const btCollisionObject** hit);

}  // namespace engine::physics::bullet
