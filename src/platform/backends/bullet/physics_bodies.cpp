// Bodies: creation, collision groups, pose, velocity, type and forces.
#include <algorithm>

#include "platform/backends/bullet/physics_world_impl.h"

namespace engine::physics {

using namespace bullet;

// Collision groups: static solids meet only moving bodies; triggers also notice kinematic
// bodies (a moved obstacle entering a zone), which static solids ignore.
void World::Impl::AddToWorld(BodyData& d) {
  using P = btBroadphaseProxy;
  // Bullet pairs two bodies only if each one's group is in the other's mask, so both sides must
  // agree. A kinematic body never meets a static one: neither mask names the other's group.
  const int dynamicGroup = P::DefaultFilter, staticGroup = P::StaticFilter,
            kinematicGroup = P::KinematicFilter, sensorGroup = P::SensorTrigger;
  int group, mask;
  // The trigger test comes before the type, so a dynamic trigger also lands in the sensor group
  // and passes through static solids unnoticed. Two triggers ignore each other, as this mask lacks
  // the sensor group.
  if (d.trigger) {
    group = sensorGroup;
    mask = dynamicGroup | kinematicGroup;
  } else if (d.type == BodyType::Dynamic) {
    group = dynamicGroup;
    // Accepting everything here leaves the choice to the other body's mask, and each of those
    // includes the dynamic group.
    mask = P::AllFilter;
  } else if (d.type == BodyType::Kinematic) {
    group = kinematicGroup;
    mask = dynamicGroup | sensorGroup;
  } else {
    group = staticGroup;
    mask = dynamicGroup;
  }
  btRigidBody* b = d.body.get();
  // ApplyType must have run by now: Bullet reads the body's flags as it is added, to sort static
  // from moving bodies and to decide whether it gets the world's gravity.
  world.addRigidBody(b, group, mask);
  // Kinematic bodies are kept from sleeping because Bullet passes over sleepers when it derives a
  // kinematic velocity from the body's moves.
  if (d.type == BodyType::Dynamic)
    b->setActivationState(d.canSleep ? ACTIVE_TAG : DISABLE_DEACTIVATION);
  else if (d.type == BodyType::Kinematic)
    b->setActivationState(DISABLE_DEACTIVATION);
  else
    b->setActivationState(ISLAND_SLEEPING);  // never refreshed unless moved
}

// Brings Bullet's flags, mass and inertia into line with d.type and d.mass. It leaves world
// membership alone, so a change of type has to remove the body first and add it again afterwards,
// as SetKinematic does.
void World::Impl::ApplyType(BodyData& d) {
  btRigidBody* b = d.body.get();
  // Both type bits are cleared first so that a switched body does not keep its old one. The other
  // flags, such as the no-response flag of triggers, survive.
  int flags = b->getCollisionFlags() &
              ~(btCollisionObject::CF_STATIC_OBJECT | btCollisionObject::CF_KINEMATIC_OBJECT);
  if (d.type == BodyType::Static) flags |= btCollisionObject::CF_STATIC_OBJECT;
  if (d.type == BodyType::Kinematic) flags |= btCollisionObject::CF_KINEMATIC_OBJECT;
  b->setCollisionFlags(flags);
  if (d.type == BodyType::Dynamic) {
    btVector3 inertia(0, 0, 0);
    b->getCollisionShape()->calculateLocalInertia(d.mass, inertia);
    // Scales resistance to turning per axis without touching the mass. A sphere of radius 1 and
    // mass 5 has inertia 2 on each axis; a scale of (1, 2, 1) makes it (2, 4, 2).
    inertia *= d.inertiaScale;
    b->setMassProps(d.mass, inertia);
  } else {
    // Zero mass is Bullet's sign for a body that forces cannot move. d.mass keeps its value, so a
    // later switch to dynamic can use it.
    b->setMassProps(0, btVector3(0, 0, 0));
    b->setLinearVelocity({0, 0, 0});
    b->setAngularVelocity({0, 0, 0});
  }
  // setMassProps changes only the local inertia; the world-space tensor the solver uses has to be
  // rebuilt from it and the current rotation.
  b->updateInertiaTensor();
}

// Builds the shapes, then the rigid body, then claims a slot, and enters the world last, once
// flags and user indexes are in place.
BodyId World::CreateBody(const BodyDesc& desc) {
  auto d = std::make_unique<BodyData>();
  d->type = desc.type;
  // Bullet would treat a dynamic body of zero mass as static, so 0 or -3 becomes 0.001. Other
  // types keep the given figure, which Mass() reports.
  d->mass = desc.type == BodyType::Dynamic ? std::max(desc.mass, 0.001f) : desc.mass;
  d->trigger = desc.trigger;
  d->canSleep = desc.canSleep;
  d->userData = desc.userData;
  d->com = ToBt(desc.centerOfMass);
  d->inertiaScale = ToBt(desc.inertiaScale);

  bool dynamic = desc.type == BodyType::Dynamic;
  std::vector<Shape> shapes = desc.shapes;
  // ApplyType asks the shape for its inertia, so even a body described without shapes needs one; a
  // tiny sphere stands in.
  if (shapes.empty()) shapes.push_back(Shape::Sphere(0.01f));
  btCollisionShape* root = nullptr;
  // A lone shape can be used directly only when it sits unrotated at the body's origin and the
  // centre of mass is there too. Otherwise a compound has to carry the offset.
  bool simple = shapes.size() == 1 && shapes[0].center == Vector3{} &&
                shapes[0].rotation == Quaternion{} && desc.centerOfMass == Vector3{};
  if (simple) {
    root = impl_->BuildShape(*d, shapes[0], dynamic);
  } else {
    auto compound = std::make_unique<btCompoundShape>();
    // Bullet takes a body's origin as its centre of mass, so the children shift the opposite way.
    // With the centre at (0, 1, 0), a shape at (0, 1.5, 0) becomes a child at (0, 0.5, 0).
    btTransform toCom(btQuaternion::getIdentity(), -d->com);
    for (const Shape& s : shapes) {
      btCollisionShape* child = impl_->BuildShape(*d, s, dynamic);
      compound->addChildShape(toCom * btTransform(ToBt(s.rotation.Normalized()), ToBt(s.center)),
                              child);
    }
    // Taken before the move below empties the pointer; d then owns the compound for as long as the
    // body uses it.
    root = compound.get();
    d->shapes.push_back(std::move(compound));
  }

  // Mass starts at zero because ApplyType sets the real one. With no motion state, the pose lives
  // only in the body's own transform, so it is supplied through the start transform.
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
    // Thin bodies need the finest check. Half extents of 1, 0.5 and 0.05 give a threshold and
    // sphere radius of 0.025; the 0.02 floor keeps both at 0.01 or more.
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
  // Each reuse raises the generation, so an id held for the slot's former body no longer matches.
  // A count that would wrap to 0 becomes 1, so no body is given generation 0.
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
  // Vehicles go first, while the chassis they refer to still exists.
  for (uint32_t i = 0; i < impl_->vehicles.size(); ++i) {
    auto& v = impl_->vehicles[i];
    if (v.data && v.data->chassis == id) DestroyVehicle({i, v.generation});
  }
  // A disabled body has already left the world. An enabled one must leave before its data is
  // freed, since the world holds only a raw pointer.
  if (d->enabled) impl_->world.removeRigidBody(d->body.get());
  // Pairs are keyed by index alone; left in place, they would pass to the next body in this slot.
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
  // Bullet derives a kinematic body's velocity from the gap between this transform and the new
  // pose, so that gap is kept. For other types the move is a jump and must not look like motion.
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
  // Undoes the shift to the centre of mass. An unrotated body centred at (5, 3, 0) with com (0, 1,
  // 0) has its position at (5, 2, 0).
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
  // A sleeping body would not act on its new velocity, so it is woken; setting zero lets it sleep
  // on.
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
  // Bullet wants the offset from the centre of mass in world axes and adds spin cross offset. Spin
  // (0, 2, 0) at offset (1, 0, 0) adds (0, 0, -2).
  btVector3 rel = ToBt(worldPoint) - d->body->getCenterOfMassPosition();
  return FromBt(d->body->getVelocityInLocalPoint(rel));
}

void World::SetKinematic(BodyId id, bool kinematic) {
  BodyData* d = impl_->Get(id);
  if (!d || d->type == BodyType::Static) return;
  BodyType want = kinematic ? BodyType::Kinematic : BodyType::Dynamic;
  if (d->type == want) return;
  // Group and mask are fixed when a body is added, so a new type takes effect only through removal
  // and AddToWorld.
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
  // For a kinematic body the mass is only stored; it reaches Bullet when the body turns dynamic.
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
  // Returning when nothing changes keeps a body from being added or removed twice.
  if (!d || d->enabled == enabled) return;
  d->enabled = enabled;
  if (enabled) {
    impl_->AddToWorld(*d);
  } else {
    impl_->world.removeRigidBody(d->body.get());
    // No exit is reported for pairs dropped here, and a body enabled again inside a zone enters it
    // anew.
    impl_->ForgetPairs(id.index);
  }
}

void World::SetContinuous(BodyId id, float radius, float threshold) {
  BodyData* d = impl_->Get(id);
  if (!d) return;
  d->body->setCcdSweptSphereRadius(std::max(0.0f, radius));
  // A threshold of zero switches Bullet's continuous check off, so a radius of zero or less
  // disables it, while the 0.001 floor keeps it on for a positive radius.
  d->body->setCcdMotionThreshold(radius > 0 ? std::max(threshold, 0.001f) : 0.0f);
}

// Unlike ApplyImpulse, the force and torque calls do not wake a sleeping body; WakeUp does.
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

}  // namespace engine::physics
