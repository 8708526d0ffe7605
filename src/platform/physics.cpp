/*
 * Mirrors the scene's colliders and rigidbodies into a physics world and brings poses and contacts
 * back. Most component changes only queue the component as dirty, and Sync later rebuilds the
 * bodies concerned. A step has a fixed order: rebuild what is dirty, push moved transforms into
 * the world, step it, write simulated poses back, then deliver contacts. Casts and Rigidbody calls
 * sync first, so they see changes made since the last step. One Record stands for each body and is
 * reached from its key component, its colliders or the body's user data.
 */
#include "platform/physics.h"

#include <algorithm>
#include <cmath>
#include <unordered_map>

#include "platform/backends/bullet/physics_world.h"

namespace engine {

namespace {

Vector3 Abs(Vector3 v) { return {std::fabs(v.x), std::fabs(v.y), std::fabs(v.z)}; }

// One body of the world and the components it was built from.
struct Record {
  Ref<Component> key;                    // the Rigidbody, or the collider of a lone body
  Ref<Rigidbody> rigidbody;              // set for bodies built from a Rigidbody
  std::vector<Ref<Collider>> colliders;  // first one answers for the body in contacts
  physics::BodyId body;
  physics::BodyType type = physics::BodyType::Static;
  bool follows = false;  // kinematic: the transform drives the body every step
  Vector3 position;      // the pose last exchanged with the transform
  Quaternion rotation;
  // The addresses it is filed under (the components may be gone when it is removed).
  const Component* rawKey = nullptr;
  std::vector<const Collider*> rawColliders;
  // Lets Remove find the record in the vector without a search; it must be updated whenever the
  // record changes place.
  size_t slot = 0;  // its place in PhysicsSystem::Impl::records

  // Skips colliders that have since been destroyed. Null means none is left, and contacts of such
  // a body are not delivered.
  Collider* primary() const {
    for (const auto& c : colliders)
      if (Collider* p = c.Get()) return p;
    return nullptr;
  }
  Transform* transform() const {
    Component* k = key.Get();
    return k ? &k->transform() : nullptr;
  }
};

bool Alive(const Component* c) { return c && !c->IsBeingDestroyed(); }

}  // namespace

// The records vector owns every Record. The maps, the moving list and each body's user data hold
// plain pointers to them, which stay valid while the vector reorders because each Record has its
// own heap allocation.
struct PhysicsSystem::Impl {
  physics::World world;
  std::vector<std::unique_ptr<Record>> records;
  std::unordered_map<const Component*, Record*> byKey;
  std::unordered_map<const Collider*, Record*> byCollider;
  std::vector<Ref<Component>> dirty;
  std::vector<Record*> moving;  // the records that are not static, refreshed with `records`
  bool movingStale = true;
  long steps = 0;

  // Rebuilds the list only when it is stale. Whatever adds or removes a record or changes its type
  // must set the flag, or the step would use freed records or miss a moving body.
  const std::vector<Record*>& Moving() {
    if (movingStale) {
      moving.clear();
      for (auto& r : records)
        if (r->type != physics::BodyType::Static) moving.push_back(r.get());
      movingStale = false;
    }
    return moving;
  }

  Record* Find(const Component* key) {
    auto it = byKey.find(key);
    if (it == byKey.end()) return nullptr;
    if (it->second->key.Get() != key) return nullptr;  // a stale entry at a reused address
    return it->second;
  }

  // The id is checked before the user data is read, because the Record behind a destroyed body has
  // been freed.
  Record* RecordOf(physics::BodyId id) const {
    if (!world.IsValid(id)) return nullptr;
    return reinterpret_cast<Record*>(world.UserData(id));
  }

  // Destroys the body and frees its Record, so the pointer is dead afterwards; null is accepted.
  // Map entries are found by raw address, since the components may be gone, and erased only if
  // they still point here: a newer record may have claimed the same address.
  void Remove(Record* r) {
    if (!r) return;
    world.DestroyBody(r->body);
    for (const Collider* c : r->rawColliders)
      if (auto it = byCollider.find(c); it != byCollider.end() && it->second == r)
        byCollider.erase(it);
    if (auto it = byKey.find(r->rawKey); it != byKey.end() && it->second == r) byKey.erase(it);
    size_t slot = r->slot;
    // Swap and pop: removing slot 1 of 4 moves the record from slot 3 into slot 1 and corrects its
    // slot number, so no other record shifts.
    if (slot + 1 != records.size()) {
      std::swap(records[slot], records.back());
      records[slot]->slot = slot;
    }
    records.pop_back();
    movingStale = true;
  }

  // Adds the collider to the body description in the body's own space, with the scene's scale
  // baked into the shape. With an unrotated body at (10, 0, 0), a collider centred at world (12,
  // 1, 0) gets the centre (2, 1, 0).
  void AddShape(physics::BodyDesc& desc, const Collider& col, Vector3 bodyPos, Quaternion bodyRot) {
    Transform& t = col.transform();
    Quaternion toBody = bodyRot.Inverse();
    Vector3 scale = Abs(t.lossyScale());
    Vector3 center = toBody * (t.TransformPoint(col.center()) - bodyPos);
    Quaternion rot = (toBody * t.rotation()).Normalized();
    if (auto* box = dynamic_cast<const BoxCollider*>(&col)) {
      Vector3 half = Vector3::Scale(Abs(box->size()), scale) * 0.5f;
      // A flat box keeps a minimal thickness: size (2, 4, 0) at scale 1 gives half extents (1, 2,
      // 0.001).
      half = {std::max(half.x, 0.001f), std::max(half.y, 0.001f), std::max(half.z, 0.001f)};
      desc.shapes.push_back(physics::Shape::Box(half, center, rot));
    } else if (auto* sphere = dynamic_cast<const SphereCollider*>(&col)) {
      // A sphere cannot be stretched, so the largest axis counts: radius 0.5 at scale (1, 3, 2)
      // becomes 1.5.
      float s = std::max({scale.x, scale.y, scale.z});
      desc.shapes.push_back(physics::Shape::Sphere(std::max(0.001f, sphere->radius() * s), center));
    } else if (auto* mesh = dynamic_cast<const MeshCollider*>(&col)) {
      std::vector<Vector3> pts;
      pts.reserve(mesh->vertices().size());
      // Each vertex goes through the full transform, so position, rotation and scale are already
      // in the points and no centre or rotation is passed on.
      for (Vector3 v : mesh->vertices()) pts.push_back(toBody * (t.TransformPoint(v) - bodyPos));
      if (pts.empty()) return;
      if (mesh->convex())
        desc.shapes.push_back(physics::Shape::Convex(std::move(pts)));
      else
        desc.shapes.push_back(physics::Shape::Mesh(std::move(pts), mesh->triangles()));
    }
    // The description holds one friction value for the whole body, so in a compound the last
    // collider added decides it.
    desc.friction = col.friction;
  }

  // Where a collider belongs now: its Rigidbody (solid, under one) or itself.
  static Component* HomeOf(Collider& col) {
    // A trigger keeps a body of its own even under a Rigidbody, because the trigger flag applies
    // to a whole body and not to one shape.
    if (col.isTrigger()) return &col;
    if (Rigidbody* rb = col.attachedRigidbody(); Alive(rb)) return rb;
    return &col;
  }

  // Replaces the body of a Rigidbody or lone collider with a new one made from the current
  // component values. If the key is disabled, being destroyed or no longer entitled to a body, the
  // old one is removed and nothing takes its place.
  void Build(Component* key) {
    Record* old = Find(key);
    Vector3 velocity, spin;
    bool hadBody = old && world.IsValid(old->body);
    // Read before Remove destroys the body, so that a rebuild in mid-flight, for instance after a
    // collider changed, does not stop the object.
    if (hadBody) {
      velocity = world.LinearVelocity(old->body);
      spin = world.AngularVelocity(old->body);
    }
    Remove(old);
    if (!Alive(key) || !key->isActiveAndEnabled()) return;
    // A solid collider under a living Rigidbody gets no body here; its shape is added when that
    // Rigidbody is built.
    if (auto* col = dynamic_cast<Collider*>(key); col && HomeOf(*col) != col) return;

    auto r = std::make_unique<Record>();
    r->key = Ref<Component>(key);
    physics::BodyDesc desc;
    Transform& t = key->transform();
    desc.position = t.position();
    desc.rotation = t.rotation();

    if (auto* rb = dynamic_cast<Rigidbody*>(key)) {
      r->rigidbody = rb;
      for (Collider* col : rb->gameObject().GetComponentsInChildren<Collider>()) {
        // The last test leaves out colliders further down that belong to a nested Rigidbody, which
        // would otherwise be part of two bodies.
        if (!col->isActiveAndEnabled() || col->isTrigger() || col->attachedRigidbody() != rb)
          continue;
        AddShape(desc, *col, desc.position, desc.rotation);
        r->colliders.emplace_back(col);
      }
      desc.type = rb->isKinematic() ? physics::BodyType::Kinematic : physics::BodyType::Dynamic;
      desc.mass = rb->mass();
      desc.centerOfMass = Vector3::Scale(rb->centerOfMass(), Abs(t.lossyScale()));
      desc.inertiaScale = rb->inertiaScale;
      desc.continuous = rb->continuous;
      // Damping is held to the range 0 to 1, so a drag of 5 acts as 1.
      desc.linearDamping = std::clamp(rb->drag, 0.0f, 1.0f);
      desc.angularDamping = std::clamp(rb->angularDrag, 0.0f, 1.0f);
      desc.canSleep = rb->canSleep;
      // Without an earlier body to take the motion from, it starts with the velocities last set on
      // the component.
      if (!hadBody) {
        velocity = rb->pendingVelocity_;
        spin = rb->pendingAngular_;
      }
      r->follows = rb->isKinematic();
    } else if (auto* col = dynamic_cast<Collider*>(key)) {
      AddShape(desc, *col, desc.position, desc.rotation);
      r->colliders.emplace_back(col);
      desc.trigger = col->isTrigger();
      // A trigger riding on a Rigidbody moves with it; everything else stands still.
      bool moving = Alive(col->attachedRigidbody());
      desc.type = moving ? physics::BodyType::Kinematic : physics::BodyType::Static;
      r->follows = moving;
      r->rigidbody = col->attachedRigidbody();
    }
    r->type = desc.type;
    // The Record's address goes into the body so that RecordOf can get back from an event or hit.
    // Moving the unique_ptr into the vector later does not change that address.
    desc.userData = reinterpret_cast<uint64_t>(r.get());
    r->body = world.CreateBody(desc);
    r->position = desc.position;
    r->rotation = desc.rotation;
    if (desc.type == physics::BodyType::Dynamic) {
      world.SetLinearVelocity(r->body, velocity);
      world.SetAngularVelocity(r->body, spin);
    }
    // Raw addresses are kept beside the Refs so that Remove can clear the maps after the
    // components have died.
    r->rawKey = key;
    byKey[key] = r.get();
    for (auto& c : r->colliders) {
      r->rawColliders.push_back(c.Get());
      byCollider[c.Get()] = r.get();
    }
    r->slot = records.size();
    records.push_back(std::move(r));
    movingStale = true;
  }

  // Turns the queued components into a list of distinct keys and builds each once: three colliders
  // enabled under one Rigidbody lead to a single rebuild. Does nothing when the queue is empty, so
  // callers may use it freely before a query.
  void Sync() {
    if (dirty.empty()) return;
    std::vector<Ref<Component>> work;
    work.swap(dirty);
    std::vector<Component*> rebuild;
    auto add = [&](Component* c) {
      if (c && std::find(rebuild.begin(), rebuild.end(), c) == rebuild.end()) rebuild.push_back(c);
    };
    for (auto& ref : work) {
      Component* c = ref.Get();
      if (!c) continue;
      if (auto* col = dynamic_cast<Collider*>(c)) {
        auto it = byCollider.find(col);
        // Both the body that holds the collider now and the one it belongs to next are rebuilt. A
        // solid collider turned trigger must leave its Rigidbody's compound and also gain a body
        // of its own.
        if (it != byCollider.end() && it->second) add(it->second->key.Get());
        add(HomeOf(*col));
      } else if (auto* rb = dynamic_cast<Rigidbody*>(c)) {
        add(rb);
        // Colliders that stood alone until this Rigidbody appeared join it now.
        for (Collider* col : rb->gameObject().GetComponentsInChildren<Collider>(true)) {
          auto it = byCollider.find(col);
          if (it != byCollider.end() && it->second) add(it->second->key.Get());
          // Queued even though it may end without a body: Build removes its old lone body and then
          // stops, because its home is now the Rigidbody.
          if (!col->isTrigger()) add(col);
        }
      }
    }
    // Building waits until the list is complete, since it changes the byCollider map that the loop
    // above reads.
    for (Component* c : rebuild) Build(c);
  }

  // Removes the bodies whose key component no longer exists. The index stands still after a
  // removal, because the last record has just been swapped into that slot and must be looked at
  // too.
  void Sweep() {
    for (size_t i = 0; i < records.size();) {
      if (!records[i]->key.Get()) {
        Remove(records[i].get());
      } else {
        ++i;
      }
    }
  }

  void BeforeStep() {
    for (Record* r : Moving()) {
      Transform* t = r->transform();
      if (!t) continue;
      Vector3 p = t->position();
      Quaternion q = t->rotation();
      // An exact comparison with the last exchanged pose: an object nobody moved is not sent
      // again, so a simulated body runs on undisturbed.
      if (p == r->position && q == r->rotation) continue;
      // Kinematic bodies follow their transform; a simulated one was moved by code.
      world.SetPose(r->body, p, q);
      r->position = p;
      r->rotation = q;
    }
  }

  void AfterStep() {
    for (Record* r : Moving()) {
      if (r->type != physics::BodyType::Dynamic || !world.IsValid(r->body)) continue;
      Transform* t = r->transform();
      if (!t) continue;
      t->SetPositionAndRotation(world.Position(r->body), world.Rotation(r->body));
      // Read back from the transform, not taken from the world, because the transform may not
      // return exactly the numbers it was given. The slightest difference would make BeforeStep
      // treat the body as moved by code.
      r->position = t->position();
      r->rotation = t->rotation();
    }
  }

  // The objects that hear about a contact of this record's collider.
  static std::vector<GameObject*> Listeners(Collider* col, Rigidbody* rb) {
    std::vector<GameObject*> out;
    if (col) out.push_back(&col->gameObject());
    // The Rigidbody's object is added only when it differs from the collider's, so an object
    // carrying both hears a contact once.
    if (rb && (!col || &rb->gameObject() != &col->gameObject())) out.push_back(&rb->gameObject());
    return out;
  }

  template <typename Fn>
  static void CallOn(GameObject* go, Fn&& fn) {
    // Handlers may add or destroy components, so the loop runs over a list of Refs taken
    // beforehand and tests each one again just before its call.
    std::vector<Ref<Component>> targets;
    for (auto& c : go->Components()) targets.emplace_back(c.get());
    for (auto& ref : targets) {
      Component* c = ref.Get();
      if (c && !c->IsBeingDestroyed() && c->isActiveAndEnabled()) fn(*c);
    }
  }

  // Gathers all events as Refs before the first handler runs, since a handler may destroy objects
  // or cause bodies to be rebuilt, which frees Records. Trigger enters are delivered first, then
  // exits, then collisions.
  void Deliver() {
    struct TriggerCall {
      Ref<Collider> trigger, other;
      Ref<Rigidbody> triggerRb, otherRb;
    };
    std::vector<TriggerCall> triggers, exits;
    auto collect = [&](const std::vector<physics::TriggerEvent>& events,
                       std::vector<TriggerCall>& out) {
      for (const auto& e : events) {
        Record* a = RecordOf(e.trigger);
        Record* b = RecordOf(e.other);
        // An event is dropped when either body is already gone. A compound is represented by its
        // first living collider, whichever of its shapes was touched.
        if (a && b) out.push_back({a->primary(), b->primary(), a->rigidbody, b->rigidbody});
      }
    };
    collect(world.TriggerEnters(), triggers);
    collect(world.TriggerExits(), exits);
    struct CollisionCall {
      Ref<Collider> a, b;
      Ref<Rigidbody> rbA, rbB;
      physics::CollisionEvent e;
    };
    std::vector<CollisionCall> collisions;
    for (const auto& e : world.CollisionBegins()) {
      Record* a = RecordOf(e.a);
      Record* b = RecordOf(e.b);
      if (!a || !b) continue;
      collisions.push_back({a->primary(), b->primary(), a->rigidbody, b->rigidbody, e});
    }

    for (bool enter : {true, false}) {
      for (auto& call : enter ? triggers : exits) {
        auto notify = [enter](Collider* self, Rigidbody* selfRb, Collider* other) {
          // An earlier handler may have destroyed either collider, in which case the rest of the
          // pair's calls are dropped.
          if (!self || !other) return;
          for (GameObject* go : Listeners(self, selfRb))
            CallOn(go, [&](Component& c) {
              if (!Alive(other)) return;
              if (enter)
                c.OnTriggerEnter(*other);
              else
                c.OnTriggerExit(*other);
            });
        };
        // Both sides are told, each with the other's collider as the argument.
        notify(call.trigger.Get(), call.triggerRb.Get(), call.other.Get());
        notify(call.other.Get(), call.otherRb.Get(), call.trigger.Get());
      }
    }
    for (auto& call : collisions) {
      auto notify = [](Collider* self, Rigidbody* selfRb, Collider* other, Rigidbody* otherRb,
                       Vector3 relative, Vector3 point, Vector3 normal, float impulse) {
        if (!self || !other) return;
        Collision collision;
        collision.gameObject = &other->gameObject();
        collision.collider = other;
        collision.rigidbody = otherRb;
        collision.transform = &other->transform();
        collision.relativeVelocity = relative;
        collision.impulse = impulse;
        collision.contacts.push_back({point, normal});
        for (GameObject* go : Listeners(self, selfRb))
          CallOn(go, [&](Component& c) {
            // Tested before each call, because one component's handler may begin destroying the
            // other collider while further components are still waiting.
            if (Alive(other)) c.OnCollisionEnter(collision);
          });
      };
      const auto& e = call.e;
      // Each side gets the contact from its own view, with velocity and normal reversed for the
      // second. For a stored velocity (0, -5, 0) and normal (0, 1, 0), a hears (0, 5, 0) and (0,
      // 1, 0), while b hears (0, -5, 0) and (0, -1, 0).
      notify(call.a.Get(), call.rbA.Get(), call.b.Get(), call.rbB.Get(), -e.relativeVelocity,
             e.point, e.normal, e.impulse);
      notify(call.b.Get(), call.rbB.Get(), call.a.Get(), call.rbA.Get(), e.relativeVelocity,
             e.point, -e.normal, e.impulse);
    }
  }
};

// ---------------------------------------------------------------------------------------

PhysicsSystem::PhysicsSystem() : impl_(std::make_unique<Impl>()) {}
// Defined here because the unique_ptr needs the complete Impl type to delete it.
PhysicsSystem::~PhysicsSystem() = default;

// Null when there is no current World or it has no physics system; callers then do without a body
// or return a default.
PhysicsSystem* PhysicsSystem::Get() {
  World* w = World::Current();
  return w ? w->GetSystem<PhysicsSystem>() : nullptr;
}

physics::World& PhysicsSystem::world() { return impl_->world; }
long PhysicsSystem::StepCount() const { return impl_->steps; }

void PhysicsSystem::PhysicsStep(float dt) {
  if (!impl_->dirty.empty()) {
    // Records with dead keys go before Sync, which looks up the remaining ones through the maps.
    impl_->Sweep();
    impl_->Sync();
  }
  impl_->BeforeStep();
  impl_->world.Step(dt);
  ++impl_->steps;
  impl_->AfterStep();
  impl_->Deliver();
}

void PhysicsSystem::SceneUnloading() { impl_->Sweep(); }

void PhysicsSystem::Sync() { impl_->Sync(); }

// Static bodies are left out of the per-step transform check, so code that moves them calls this
// to bring the world up to date. Only the pose is sent: scale is baked into the shapes, and a new
// scale needs a rebuild.
void PhysicsSystem::ResyncStatic() {
  for (auto& r : impl_->records) {
    if (r->type != physics::BodyType::Static) continue;
    if (Transform* t = r->transform()) {
      impl_->world.SetPose(r->body, t->position(), t->rotation());
      r->position = t->position();
      r->rotation = t->rotation();
    }
  }
}

// Syncs first, so a Rigidbody enabled a moment ago already has its body. The id is empty when it
// has none, for example while disabled.
physics::BodyId PhysicsSystem::BodyOf(Rigidbody& rb) {
  impl_->Sync();
  Record* r = impl_->Find(&rb);
  return r ? r->body : physics::BodyId{};
}

Collider* PhysicsSystem::ColliderOf(const physics::BodyId& body) const {
  Record* r = impl_->RecordOf(body);
  return r ? r->primary() : nullptr;
}

Rigidbody* PhysicsSystem::RigidbodyOf(const physics::BodyId& body) const {
  Record* r = impl_->RecordOf(body);
  return r ? r->rigidbody.Get() : nullptr;
}

// Switches the existing body in place instead of rebuilding it. The record's type must follow and
// the moving list be refreshed, because AfterStep writes back only the poses of dynamic bodies.
void PhysicsSystem::KinematicChanged(Rigidbody& rb) {
  physics::BodyId id = BodyOf(rb);
  Record* r = impl_->Find(&rb);
  if (!id || !r) return;
  // Simulation starts from where the transform put the object.
  impl_->world.SetPose(id, rb.transform().position(), rb.transform().rotation());
  impl_->world.SetKinematic(id, rb.isKinematic());
  r->type = impl_->world.Type(id);
  r->follows = rb.isKinematic();
  impl_->movingStale = true;
  r->position = rb.transform().position();
  r->rotation = rb.transform().rotation();
}

// Queued as a Ref, so a component destroyed before the next Sync is simply skipped there.
void PhysicsSystem::MarkDirty(Component& owner) { impl_->dirty.emplace_back(&owner); }

// Acts at once instead of queueing, since the component is about to disappear. A collider with its
// own body takes that body with it; one inside a compound is unfiled and the compound's key
// queued, so the shape stays until the next Sync.
void PhysicsSystem::Forget(Component& owner) {
  if (auto* col = dynamic_cast<Collider*>(&owner)) {
    auto it = impl_->byCollider.find(col);
    if (it != impl_->byCollider.end() && it->second) {
      Record* r = it->second;
      if (r->key.Get() == &owner) {
        impl_->Remove(r);
      } else if (Component* k = r->key.Get()) {
        impl_->byCollider.erase(it);
        impl_->dirty.emplace_back(k);  // its compound loses a shape
      }
    }
  }
  // Covers a Rigidbody, which is its own key. For a collider handled above Find returns null,
  // which Remove ignores.
  impl_->Remove(impl_->Find(&owner));
}

// ---------------------------------------------------------------------------------------

namespace {
void MarkDirty(Component& c) {
  if (PhysicsSystem* s = PhysicsSystem::Get()) s->MarkDirty(c);
}
void Forget(Component& c) {
  if (PhysicsSystem* s = PhysicsSystem::Get()) s->Forget(c);
}
}  // namespace

Collider::~Collider() = default;
void Collider::SetTrigger(bool trigger) {
  // An unchanged value returns early, which spares a rebuild of the body.
  if (isTrigger_ == trigger) return;
  isTrigger_ = trigger;
  Changed();
}
void Collider::SetCenter(Vector3 c) {
  center_ = c;
  Changed();
}
Rigidbody* Collider::attachedRigidbody() const {
  return gameObject().GetComponentInParent<Rigidbody>();
}
void Collider::OnEnable() { MarkDirty(*this); }
// Disabling queues the component as well: Build then finds it inactive and removes the body
// without a replacement.
void Collider::OnDisable() { MarkDirty(*this); }
void Collider::OnDestroy() { Forget(*this); }
// A change made while disabled needs no mark, because OnEnable queues the component and Build
// reads the values current at that time.
void Collider::Changed() {
  if (isActiveAndEnabled()) MarkDirty(*this);
}

void BoxCollider::SetSize(Vector3 s) {
  size_ = s;
  Changed();
}
void SphereCollider::SetRadius(float r) {
  radius_ = r;
  Changed();
}
void MeshCollider::SetMesh(std::vector<Vector3> vertices, std::vector<uint32_t> triangles) {
  vertices_ = std::move(vertices);
  triangles_ = std::move(triangles);
  Changed();
}
void MeshCollider::SetConvex(bool c) {
  convex_ = c;
  Changed();
}

Rigidbody::~Rigidbody() = default;

namespace {
// The live body of a Rigidbody, or an empty id (no system, inactive, no body yet).
physics::BodyId LiveBody(const Rigidbody& rb, physics::World** world) {
  // Without a system the caller's world pointer stays null, which is why callers test both the
  // pointer and the id.
  PhysicsSystem* s = PhysicsSystem::Get();
  if (!s) return {};
  *world = &s->world();
  return s->BodyOf(const_cast<Rigidbody&>(rb));
}
}  // namespace

void Rigidbody::SetMass(float m) {
  // Written as a negation so that NaN is refused along with zero and negative masses.
  if (!(m > 0)) return;
  mass_ = m;
  physics::World* w = nullptr;
  physics::BodyId id = LiveBody(*this, &w);
  if (w && id) w->SetMass(id, m);
}
void Rigidbody::SetKinematic(bool kinematic) {
  if (isKinematic_ == kinematic) return;
  // Set before BodyOf, whose Sync may rebuild this body and must then read the new value.
  isKinematic_ = kinematic;
  PhysicsSystem* s = PhysicsSystem::Get();
  if (!s) return;
  physics::BodyId id = s->BodyOf(*this);
  if (!id) return;
  s->KinematicChanged(*this);
}
Vector3 Rigidbody::velocity() const {
  physics::World* w = nullptr;
  physics::BodyId id = LiveBody(*this, &w);
  // Without a live body the last value set is returned, so a velocity given before the first build
  // reads back unchanged.
  return w && id ? w->LinearVelocity(id) : pendingVelocity_;
}
void Rigidbody::SetVelocity(Vector3 v) {
  // Stored as well as sent, because Build falls back on it whenever there is no earlier body to
  // take the motion from.
  pendingVelocity_ = v;
  physics::World* w = nullptr;
  physics::BodyId id = LiveBody(*this, &w);
  if (w && id) w->SetLinearVelocity(id, v);
}
Vector3 Rigidbody::angularVelocity() const {
  physics::World* w = nullptr;
  physics::BodyId id = LiveBody(*this, &w);
  return w && id ? w->AngularVelocity(id) : pendingAngular_;
}
void Rigidbody::SetAngularVelocity(Vector3 v) {
  pendingAngular_ = v;
  physics::World* w = nullptr;
  physics::BodyId id = LiveBody(*this, &w);
  if (w && id) w->SetAngularVelocity(id, v);
}
void Rigidbody::SetCenterOfMass(Vector3 c) {
  centerOfMass_ = c;
  // Goes through a full rebuild, which keeps the current velocities, whereas SetMass changes the
  // live body directly.
  Changed();
}
void Rigidbody::AddForce(Vector3 force) {
  physics::World* w = nullptr;
  physics::BodyId id = LiveBody(*this, &w);
  // A force has no pending store: without a live body it is lost, unlike a velocity.
  if (w && id) w->ApplyCentralForce(id, force);
}
void Rigidbody::AddForceAtPosition(Vector3 force, Vector3 worldPoint) {
  physics::World* w = nullptr;
  physics::BodyId id = LiveBody(*this, &w);
  if (w && id) w->ApplyForce(id, force, worldPoint);
}
void Rigidbody::AddTorque(Vector3 torque) {
  physics::World* w = nullptr;
  physics::BodyId id = LiveBody(*this, &w);
  if (w && id) w->ApplyTorque(id, torque);
}
void Rigidbody::MovePosition(Vector3 position) {
  // The transform moves first, so that the step finds it in agreement. The body is then moved at
  // once, which lets a cast made before the next step find it at the new place.
  transform().SetPosition(position);
  physics::World* w = nullptr;
  physics::BodyId id = LiveBody(*this, &w);
  if (w && id) w->SetPose(id, position, transform().rotation());
}
void Rigidbody::OnEnable() { MarkDirty(*this); }
void Rigidbody::OnDisable() { MarkDirty(*this); }
void Rigidbody::OnDestroy() { Forget(*this); }
void Rigidbody::Changed() {
  if (isActiveAndEnabled()) MarkDirty(*this);
}

// ---------------------------------------------------------------------------------------

namespace {

// What a cast of the physics world found, in the terms of the scene.
void FillHit(PhysicsSystem& s, const physics::RayHit& h, RaycastHit& hit) {
  hit.point = h.point;
  hit.normal = h.normal;
  hit.distance = h.distance;
  // For a compound this is its first living collider, not necessarily the one that was struck.
  hit.collider = s.ColliderOf(h.body);
  hit.rigidbody = s.RigidbodyOf(h.body);
}

}  // namespace

bool Physics::Raycast(Vector3 origin, Vector3 direction, RaycastHit& hit, float maxDistance,
                      Rigidbody* ignore) {
  PhysicsSystem* s = PhysicsSystem::Get();
  // Directions shorter than about 1e-6 are refused before they are normalised, and the negated
  // test turns away NaN along with zero and negative distances. The hit is left untouched whenever
  // the result is false.
  if (!s || direction.SqrMagnitude() < 1e-12f || !(maxDistance > 0)) return false;
  s->Sync();
  physics::BodyId skip;
  if (ignore) skip = s->BodyOf(*ignore);
  physics::RayHit h;
  // Normalising makes maxDistance a world length whatever the direction's size: from the origin
  // with direction (0, 0, 5) and distance 10, the ray ends at (0, 0, 10), not (0, 0, 50).
  if (!s->world().Raycast(origin, origin + direction.Normalized() * maxDistance, h, skip))
    return false;
  FillHit(*s, h, hit);
  return true;
}

bool Physics::SphereCast(Vector3 origin, float radius, Vector3 direction, RaycastHit& hit,
                         float maxDistance, Rigidbody* ignore) {
  PhysicsSystem* s = PhysicsSystem::Get();
  if (!s || direction.SqrMagnitude() < 1e-12f || !(maxDistance > 0) || !(radius > 0)) return false;
  s->Sync();
  // Stays empty when nothing is to be ignored; otherwise the whole body of that Rigidbody is
  // passed over, with all its colliders.
  physics::BodyId skip;
  if (ignore) skip = s->BodyOf(*ignore);
  physics::RayHit h;
  Vector3 to = origin + direction.Normalized() * maxDistance;
  if (!s->world().SphereCast(origin, to, radius, h, skip)) return false;
  FillHit(*s, h, hit);
  return true;
}

Vector3 Physics::gravity() {
  PhysicsSystem* s = PhysicsSystem::Get();
  return s ? s->world().Gravity() : Vector3{0, -9.81f, 0};
}

void Physics::SetGravity(Vector3 g) {
  // Without a physics system the value is dropped, and gravity() goes on returning its default.
  if (PhysicsSystem* s = PhysicsSystem::Get()) s->world().SetGravity(g);
}

}  // namespace engine
