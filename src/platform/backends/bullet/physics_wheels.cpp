// Raycast vehicles: the wheels on a chassis body and their suspension rays.
#include "platform/backends/bullet/physics_wheels.h"

#include <algorithm>

#include "platform/backends/bullet/physics_rays.h"
#include "platform/backends/bullet/physics_world_impl.h"
#include "platform/log.h"

namespace engine::physics::bullet {

// Puts raycast vehicles on chassis bodies, feeds them drive, brake and steering, and reads back
// the state of their wheels. During a world step Bullet's vehicle action calls castRay for one
// wheel after another; the first call of a step makes Gather list the solid objects near the
// chassis, and the others reuse that list. Vehicles live in slots addressed by index and
// generation, so calls with a stale id do nothing or return defaults.
void* WheelRaycaster::castRay(const btVector3& from, const btVector3& to,
                              btVehicleRaycasterResult& result) {
  // The cached step starts at -1 while the world counts from 0, so the first cast gathers in any
  // case.
  if (cachedStep_ != *step_) Gather();
  SolidRay ray(from, to, chassis_);
  btVector3 lo = from, hi = from;
  lo.setMin(to);
  hi.setMax(to);
  for (const btCollisionObject* obj : candidates_) {
    const btBroadphaseProxy* p = obj->getBroadphaseHandle();
    // Cheap rejection by bounds: a ray running down from y 1.0 to 0.3 passes over an object whose
    // box ends at 0.2. Boxes that just touch are still tested.
    if (!p || p->m_aabbMin.x() > hi.x() || p->m_aabbMax.x() < lo.x() || p->m_aabbMin.y() > hi.y() ||
        p->m_aabbMax.y() < lo.y() || p->m_aabbMin.z() > hi.z() || p->m_aabbMax.z() < lo.z())
      continue;
    // Test is called directly, without the filter in process, because Gather has already left out
    // the chassis and objects without contact response. The ray keeps the closest hit across these
    // calls.
    ray.Test(obj, obj->getCollisionShape(), obj->getWorldTransform());
  }
  // A miss is recorded as well, with a null object and the ray's end point, so that entry i stays
  // wheel i.
  hits_.push_back({ray.object, from.lerp(to, ray.fraction), ray.normal});
  // Null tells the vehicle that this wheel is in the air; result is left untouched.
  if (!ray.object) return nullptr;
  result.m_hitPointInWorld = from.lerp(to, ray.fraction);
  result.m_hitNormalInWorld = ray.normal;
  result.m_distFraction = ray.fraction;
  return const_cast<btCollisionObject*>(ray.object);
}

void WheelRaycaster::Gather() {
  cachedStep_ = *step_;
  candidates_.clear();
  hits_.clear();
  btVector3 lo, hi;
  chassis_->getCollisionShape()->getAabb(chassis_->getWorldTransform(), lo, hi);
  // The rays leave the chassis bounds, so the query box grows by the reach on every side.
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

}  // namespace engine::physics::bullet

namespace engine::physics {

using namespace bullet;

VehicleId World::CreateVehicle(BodyId chassis, const std::vector<WheelDesc>& wheels) {
  BodyData* d = impl_->Get(chassis);
  if (!d || d->type == BodyType::Static) {
    Log::Warning("physics: a vehicle needs a moving chassis body");
    return {};
  }
  auto v = std::make_unique<VehicleData>();
  v->chassis = chassis;
  btRigidBody* body = d->body.get();
  // The longest wheel sets the reach: the default wheel gives 0.35 + 0.25 + 0.35 = 0.95 m, and the
  // 0.5 m added below makes 1.45.
  float reach = 0;
  for (const WheelDesc& w : wheels)
    reach = std::max(reach, w.suspensionRest + w.suspensionTravel + w.radius);
  v->raycaster = std::make_unique<WheelRaycaster>(&impl_->world, body, &impl_->steps, reach + 0.5f);
  btRaycastVehicle::btVehicleTuning tuning;
  v->vehicle = std::make_unique<btRaycastVehicle>(tuning, body, v->raycaster.get());
  // Right, up and forward are axes X, Y and Z.
  v->vehicle->setCoordinateSystem(0, 1, 2);
  for (const WheelDesc& w : wheels) {
    // One tuning object serves all wheels, since addWheel copies its values into the wheel.
    tuning.m_suspensionStiffness = w.stiffness;
    tuning.m_suspensionCompression = w.dampingCompression;
    tuning.m_suspensionDamping = w.dampingRelaxation;
    // Bullet wants centimetres here: 0.25 m becomes 25.
    tuning.m_maxSuspensionTravelCm = w.suspensionTravel * 100.0f;
    tuning.m_frictionSlip = w.frictionSlip;
    // Landing from a jump must never be clipped by the force cap.
    tuning.m_maxSuspensionForce = d->mass * 60.0f;
    // Bullet places the body at its centre of mass, so the connection is shifted: y 0.3 with a
    // centre at -0.2 becomes 0.5. The returned reference is good only until the next addWheel,
    // which may move the wheels.
    btWheelInfo& info = v->vehicle->addWheel(ToBt(w.connection) - d->com, {0, -1, 0}, {-1, 0, 0},
                                             w.suspensionRest, w.radius, tuning, w.front);
    info.m_rollInfluence = w.rollInfluence;
  }
  // The world keeps a plain pointer, so the action has to be removed before the vehicle is freed.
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
  // Generation 0 marks an empty id, so a counter that wraps goes to 1. A reused slot gets a new
  // number, which makes older ids stale.
  slot.generation = slot.generation + 1 == 0 ? 1 : slot.generation + 1;
  slot.data = std::move(v);
  return {index, slot.generation};
}

void World::DestroyVehicle(VehicleId id) {
  VehicleData* v = impl_->Get(id);
  if (!v) return;
  // Removal comes first, or the next step would call a freed vehicle. A second destroy with the
  // same id returns above, so an index is not freed twice.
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
  // Bullet only asserts the wheel index, so a bad one is dropped here. The values set below hold
  // until the next call.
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
  // False takes the chassis pose of the simulation, not the interpolated one. Position and
  // orientation below are read from this refreshed transform.
  v->vehicle->updateWheelTransform(wheel, false);
  w.m_raycastInfo.m_isInContact = contact;
  s.grounded = contact;
  s.contactPoint = FromBt(w.m_raycastInfo.m_contactPointWS);
  s.contactNormal = FromBt(w.m_raycastInfo.m_contactNormalWS);
  s.suspensionLength = w.m_raycastInfo.m_suspensionLength;
  // A rest length of 0.35 and a current one of 0.25 give 0.10; a wheel in the air gives 0.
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
  // The speed is the one computed in the last step, negative in reverse: 36 km/h is 10 m/s.
  return v->vehicle->getCurrentSpeedKmHour() / 3.6f;
}

}  // namespace engine::physics
