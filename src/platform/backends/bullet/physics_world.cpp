// The world itself: Bullet's pipeline, gravity and the fixed step.
#include "platform/backends/bullet/physics_world_impl.h"

namespace engine::physics {

using namespace bullet;

World::Impl::Impl() {
  world.setGravity({0, -9.81f, 0});
  // Static bodies never move on their own: refreshing their bounds every step was most of
  // the cost of a track-sized world.
  world.setForceUpdateAllAabbs(false);
  world.setInternalTickCallback(&Impl::BeforeStep, this, true);
  gContactAddedCallback = &AdjustMeshContact;
}

void World::Impl::BeforeStep(btDynamicsWorld* w, btScalar) {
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

void World::Step(float dt) {
  impl_->triggerEnters.clear();
  impl_->triggerExits.clear();
  impl_->collisionBegins.clear();
  if (dt <= 0) return;
  ++impl_->steps;
  impl_->world.stepSimulation(dt, 0, dt);
  impl_->CollectEvents();
}

}  // namespace engine::physics
