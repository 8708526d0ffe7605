#pragma once
// The suspension rays of a raycast vehicle. Internal to the Bullet backend.

#include <BulletDynamics/Vehicle/btVehicleRaycaster.h>
#include <btBulletDynamicsCommon.h>

#include <vector>

namespace engine::physics::bullet {

// Wheel rays of one vehicle. Once per step it gathers the solid objects under the chassis
// with a single bounds query; each wheel's ray then tests only those (four ray walks of
// the broadphase cost more than the rest of the vehicle).
class WheelRaycaster final : public btVehicleRaycaster {
 public:
  WheelRaycaster(btCollisionWorld* world, const btCollisionObject* chassis, const long* step,
                 btScalar reach)
      : world_(world), chassis_(chassis), step_(step), reach_(reach) {}

  void* castRay(const btVector3& from, const btVector3& to,
                btVehicleRaycasterResult& result) override;

  // What each wheel's ray met in this step, in wheel order (the vehicle casts them in turn).
  struct Hit {
    const btCollisionObject* object;
    btVector3 point, normal;
  };
  const std::vector<Hit>& Hits() const { return hits_; }

 private:
  void Gather();

  btCollisionWorld* world_;
  const btCollisionObject* chassis_;
  const long* step_;
  btScalar reach_;
  long cachedStep_ = -1;
  std::vector<const btCollisionObject*> candidates_;
  std::vector<Hit> hits_;
};

}  // namespace engine::physics::bullet
