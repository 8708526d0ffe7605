// Trigger entries and exits and collision begins, read from the step's manifolds.
#include <algorithm>
#include <tuple>

#include "platform/backends/bullet/physics_world_impl.h"

namespace engine::physics {

using namespace bullet;

namespace {

// A solid pair counts as touching from this depth on, and stays touching until its points
// drift further apart than the release distance: one begin per real contact, no flicker while
// a body rests or slides.
constexpr float kTouchDistance = 0.01f;
constexpr float kReleaseDistance = 0.05f;

// Puts the smaller index in the high half, so (7, 3) and (3, 7) give the same key. Generations are
// not part of it, which is why ForgetPairs must run before a slot is reused.
uint64_t PairKey(uint32_t a, uint32_t b) {
  if (a > b) std::swap(a, b);
  return (uint64_t(a) << 32) | b;
}

}  // namespace

// Clears all four sets, because the current ones become the previous ones at the next
// CollectEvents. erase returns the following iterator, so the walk goes on without a skip.
void World::Impl::ForgetPairs(uint32_t index) {
  for (auto* set : {&touching, &touchingPrev, &inside, &insidePrev}) {
    for (auto it = set->begin(); it != set->end();) {
      uint32_t lo = uint32_t(*it >> 32), hi = uint32_t(*it & 0xffffffffu);
      it = (lo == index || hi == index) ? set->erase(it) : std::next(it);
    }
  }
}

// Compares this step's pairs with the last step's. Swapping before clearing turns the current sets
// into the previous ones. New events are appended; the event lists themselves are not emptied
// here.
void World::Impl::CollectEvents() {
  std::swap(touching, touchingPrev);
  std::swap(inside, insidePrev);
  touching.clear();
  inside.clear();
  CollectManifoldEvents();
  CollectWheelEvents();
  // Two bodies that both fell asleep lose their manifold; they have not moved apart.
  CarryAsleepPairs(touchingPrev, touching);
  // Has to precede the exits, or a body falling asleep inside a zone would be reported as leaving
  // it.
  CarryAsleepPairs(insidePrev, inside);
  CollectTriggerExits();
}

void World::Impl::CollectManifoldEvents() {
  int count = dispatcher.getNumManifolds();
  for (int m = 0; m < count; ++m) {
    btPersistentManifold* manifold = dispatcher.getManifoldByIndexInternal(m);
    int points = manifold->getNumContacts();
    // A manifold can outlive its points while the bounding boxes still overlap.
    if (points == 0) continue;
    const btCollisionObject* a = manifold->getBody0();
    const btCollisionObject* b = manifold->getBody1();
    BodyId ida = IdOf(a), idb = IdOf(b);
    // Triggers are recognised by the no-response flag that CreateBody sets.
    bool trigA = !a->hasContactResponse(), trigB = !b->hasContactResponse();
    if (trigA && trigB) continue;
    uint64_t key = PairKey(ida.index, idb.index);

    // Bullet's distance is negative when shapes overlap, so the smallest value marks the deepest
    // point.
    int deepest = 0;
    for (int i = 1; i < points; ++i)
      if (manifold->getContactPoint(i).getDistance() <
          manifold->getContactPoint(deepest).getDistance())
        deepest = i;
    const btManifoldPoint& pt = manifold->getContactPoint(deepest);
    float depth = pt.getDistance();

    if (trigA || trigB) {
      // A trigger needs real overlap; merely touching or being close does not count.
      if (depth >= 0) continue;
      // If the pair turns up in a second manifold the insert fails, so it is reported once at
      // most.
      if (!inside.insert(key).second) continue;
      if (!insidePrev.count(key))
        triggerEnters.push_back(trigA ? TriggerEvent{ida, idb} : TriggerEvent{idb, ida});
      continue;
    }
    bool was = touchingPrev.count(key) > 0;
    // A new pair must come closer than 0.01, but a known one lasts up to 0.05. At 0.03 an existing
    // contact continues while a new one does not begin.
    if (depth >= (was ? kReleaseDistance : kTouchDistance)) continue;
    if (!touching.insert(key).second) continue;
    // The key was inserted above even for an old contact; without that, the next step would take
    // it for a new one.
    if (was) continue;
    CollisionEvent e;
    e.a = ida;
    e.b = idb;
    e.point = FromBt(pt.getPositionWorldOnB());
    e.normal = FromBt(pt.m_normalWorldOnB);
    // Velocity of the body at the contact point, from the stored velocityBefore and spinBefore, as
    // the solver has already changed the current values. Static and kinematic bodies count as
    // standing still.
    auto velocityAt = [&](const btCollisionObject* obj) {
      const btRigidBody* rb = btRigidBody::upcast(obj);
      BodyData* d = Get(IdOf(obj));
      if (!rb || !d || rb->isStaticOrKinematicObject()) return btVector3(0, 0, 0);
      btVector3 r = pt.getPositionWorldOnB() - rb->getCenterOfMassPosition();
      return d->velocityBefore + d->spinBefore.cross(r);
    };
    e.relativeVelocity = FromBt(velocityAt(a) - velocityAt(b));
    // The impulse is summed over every point, while position and normal come from the deepest one
    // alone.
    for (int i = 0; i < points; ++i) e.impulse += manifold->getContactPoint(i).getAppliedImpulse();
    collisionBegins.push_back(e);
  }
}

// A wheel resting on something touches it as the body would: driving onto a low hazard,
// a checkpoint or a gift begins a collision even where the body itself stays clear.
void World::Impl::CollectWheelEvents() {
  // Runs after the manifolds and shares their touching set, so a chassis already in contact with
  // the ground body gets no second event.
  for (const auto& slot : vehicles) {
    const VehicleData* v = slot.data.get();
    BodyData* chassis = v ? Get(v->chassis) : nullptr;
    if (!chassis || !chassis->enabled) continue;
    for (const auto& hit : v->raycaster->Hits()) {
      if (!hit.object) continue;
      BodyId ground = IdOf(hit.object);
      uint64_t key = PairKey(v->chassis.index, ground.index);
      // Several wheels on one body share a key, so only the first can begin the collision. The
      // insert also keeps the contact alive for the next step's comparison.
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
}

void World::Impl::CarryAsleepPairs(const std::unordered_set<uint64_t>& prev,
                                   std::unordered_set<uint64_t>& now) {
  for (uint64_t key : prev) {
    if (now.count(key)) continue;
    uint32_t lo = uint32_t(key >> 32), hi = uint32_t(key & 0xffffffffu);
    if (lo >= bodies.size() || hi >= bodies.size()) continue;
    const BodyData* x = bodies[lo].data.get();
    const BodyData* y = bodies[hi].data.get();
    // Both must be inactive. Static bodies count, since AddToWorld puts them to sleep, so a crate
    // dozing on static ground keeps its contact.
    if (x && y && x->enabled && y->enabled && !x->body->isActive() && !y->body->isActive())
      now.insert(key);
  }
}

void World::Impl::CollectTriggerExits() {
  for (uint64_t key : insidePrev) {
    if (inside.count(key)) continue;
    uint32_t lo = uint32_t(key >> 32), hi = uint32_t(key & 0xffffffffu);
    const BodyData* x = lo < bodies.size() ? bodies[lo].data.get() : nullptr;
    const BodyData* y = hi < bodies.size() ? bodies[hi].data.get() : nullptr;
    if (!x || !y) continue;
    // The key holds only indexes, so the generations come from the slots. They still belong to the
    // same bodies because DestroyBody removes a body's pairs before freeing its slot.
    BodyId a{lo, bodies[lo].generation}, b{hi, bodies[hi].generation};
    // The event names the trigger first, whichever index was lower.
    triggerExits.push_back(x->trigger ? TriggerEvent{a, b} : TriggerEvent{b, a});
  }
  // Keep the order stable from run to run (the set's order is not).
  std::sort(
      triggerExits.begin(), triggerExits.end(), [](const TriggerEvent& p, const TriggerEvent& q) {
        return std::tie(p.trigger.index, p.other.index) < std::tie(q.trigger.index, q.other.index);
      });
}

// These return the live lists, so a caller that needs events after later changes must copy them.
const std::vector<TriggerEvent>& World::TriggerEnters() const { return impl_->triggerEnters; }
const std::vector<TriggerEvent>& World::TriggerExits() const { return impl_->triggerExits; }
const std::vector<CollisionEvent>& World::CollisionBegins() const { return impl_->collisionBegins; }

}  // namespace engine::physics
