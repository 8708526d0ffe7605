// The world's raycast: the closest solid surface along a segment.
#include "platform/backends/bullet/physics_rays.h"

#include "platform/backends/bullet/physics_world_impl.h"

namespace engine::physics::bullet {

// The closest solid surface along a segment, over the whole broadphase.
bool CastSolidRay(btCollisionWorld* world, const btVector3& from, const btVector3& to,
                  const btCollisionObject* skip,
                  btVehicleRaycaster::btVehicleRaycasterResult& result,
                  const btCollisionObject** hit) {
  SolidRay ray(from, to, skip);
  world->getBroadphase()->rayTest(from, to, ray);
  // On a miss neither result nor hit is written, so callers must check the return value first.
  if (!ray.object) return false;
  // The fraction runs from 0 at the start to 1 at the end. From (0, 10, 0) to the origin, 0.25
  // gives (0, 7.5, 0).
  result.m_hitPointInWorld = from.lerp(to, ray.fraction);
  result.m_hitNormalInWorld = ray.normal;
  result.m_distFraction = ray.fraction;
  *hit = ray.object;
  return true;
}

}  // namespace engine::physics::bullet

namespace engine::physics {

using namespace bullet;

bool World::Raycast(Vector3 from, Vector3 to, RayHit& hit, BodyId ignore) const {
  const btCollisionObject* skip = nullptr;
  // If ignore names no live body, skip stays null and no body is left out.
  if (BodyData* d = impl_->Get(ignore)) skip = d->body.get();
  btVehicleRaycaster::btVehicleRaycasterResult result;
  const btCollisionObject* obj = nullptr;
  if (!CastSolidRay(&impl_->world, ToBt(from), ToBt(to), skip, result, &obj)) return false;
  hit.body = impl_->IdOf(obj);
  hit.point = FromBt(result.m_hitPointInWorld);
  hit.normal = FromBt(result.m_hitNormalInWorld);
  // The fraction is relative to the segment, so a hit at 0.25 along a length of 10 is 2.5 away.
  hit.distance = (to - from).Magnitude() * result.m_distFraction;
  return true;
}

namespace {

// The closest solid shape a swept sphere meets; skips one body and everything that pushes
// nothing, as the rays do.
class SolidSweep final : public btCollisionWorld::ClosestConvexResultCallback {
 public:
  SolidSweep(const btVector3& from, const btVector3& to, const btCollisionObject* skip)
      : ClosestConvexResultCallback(from, to), skip_(skip) {}
  // Rejects a candidate before the costly shape test; the base class still applies the group and
  // mask filter.
  bool needsCollision(btBroadphaseProxy* proxy) const override {
    auto* obj = static_cast<const btCollisionObject*>(proxy->m_clientObject);
    if (obj == skip_ || !obj->hasContactResponse()) return false;
    return ClosestConvexResultCallback::needsCollision(proxy);
  }

 private:
  const btCollisionObject* skip_;
};

}  // namespace

bool World::SphereCast(Vector3 from, Vector3 to, float radius, RayHit& hit, BodyId ignore) const {
  // Written as a negation so that a NaN radius is refused too. A path shorter than about 1e-6
  // reports no hit, even if the sphere already overlaps something.
  if (!(radius > 0) || (to - from).SqrMagnitude() < 1e-12f) return false;
  const btCollisionObject* skip = nullptr;
  if (BodyData* d = impl_->Get(ignore)) skip = d->body.get();
  btSphereShape sphere(radius);
  btTransform a(btQuaternion::getIdentity(), ToBt(from));
  btTransform b(btQuaternion::getIdentity(), ToBt(to));
  SolidSweep sweep(a.getOrigin(), b.getOrigin(), skip);
  // The callback keeps the nearest hit, and its fraction measures how far the sphere's centre
  // travels.
  impl_->world.convexSweepTest(&sphere, a, b, sweep);
  if (!sweep.hasHit()) return false;
  float fraction = sweep.m_closestHitFraction;
  hit.body = impl_->IdOf(sweep.m_hitCollisionObject);
  // This is the contact point on the surface, not the sphere's centre, so its distance from the
  // start can differ from hit.distance.
  hit.point = FromBt(sweep.m_hitPointWorld);
  hit.normal = FromBt(sweep.m_hitNormalWorld.normalized());
  // Travel of the centre until contact: a fraction of 0.4 on a path of 10 gives 4.
  hit.distance = (to - from).Magnitude() * fraction;
  return true;
}

}  // namespace engine::physics
