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
  if (!ray.object) return false;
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

}  // namespace engine::physics
