// The world: object lifecycle (awake, enable, start, disable, destroy) and the frame.

#include <algorithm>
#include <unordered_set>

#include "platform/device.h"
#include "platform/engine_state.h"
#include "platform/scene.h"
#include "platform/scene/world_impl.h"

namespace engine {
namespace {

World* g_current = nullptr;

// Rounds of hooks that create objects in a tree or scene that is going; a hook that keeps
// doing so is cut off rather than looping for ever.
constexpr int kMaxDestroyRounds = 8;

// Collects an object and its descendants, parents first.
void CollectTree(GameObject& root, std::vector<GameObject*>& out) {
  out.push_back(&root);
  for (Transform* child : root.transform().children()) CollectTree(child->gameObject(), out);
}

}  // namespace

World::World() : impl_(std::make_unique<Impl>()) {
  impl_->previous = g_current;
  g_current = this;
  ResetEngineState();
  activeOwned_ = std::make_unique<Scene>();
  active_ = activeOwned_.get();
  persistent_.name_ = "DontDestroyOnLoad";
  persistent_.persistent_ = true;
}

World::~World() {
  // Objects first (their OnDestroy may still reach systems), then routines, then systems.
  DestroyAllObjectsOf({active_, &persistent_});
  for (auto& state : routines_) {
    if (state->handle) state->handle.destroy();
    state->handle = {};
  }
  routines_.clear();
  systems_.clear();
  g_current = impl_->previous;
}

World* World::Current() { return g_current; }

World& World::Get() {
  if (!g_current) {
    Log::Error("the scene runtime was used before an engine was created");
    std::abort();
  }
  return *g_current;
}

long World::FrameCount() const { return Time::frameCount; }

std::vector<Scene*> World::LoadedScenes() { return {active_, &persistent_}; }

void World::VisitObjects(bool includeInactive, const std::function<bool(GameObject&)>& visit) {
  bool stop = false;
  for (Scene* scene : LoadedScenes()) {
    for (GameObject* root : scene->RootObjects()) {
      root->VisitTree(includeInactive, [&](GameObject& go) {
        stop = !visit(go);
        return !stop;
      });
      if (stop) return;
    }
  }
}

// ---------------------------------------------------------------------------------------
// Lifecycle

void World::ComponentAdded(Component& c) {
  if (impl_->buildDepth > 0) {
    impl_->pendingAwake.emplace_back(&c);
    return;
  }
  if (c.gameObject().activeInHierarchy() && !c.gameObject().IsBeingDestroyed()) Awaken(c);
}

void World::Awaken(Component& c) {
  if (c.awoken_) return;
  c.awoken_ = true;
  c.Awake();
  if (c.enabled_ && c.gameObject().activeInHierarchy() && !c.IsBeingDestroyed()) {
    EnableHooks(c, true);
  }
}

void World::EnableHooks(Component& c, bool enable) {
  if (enable) {
    if (c.enableCalled_) return;
    c.enableCalled_ = true;
    c.OnEnable();
    if (!c.started_) impl_->pendingStart.emplace_back(&c);
  } else {
    if (!c.enableCalled_) return;
    c.enableCalled_ = false;
    c.OnDisable();
  }
}

void World::ActivationChanged(GameObject& root) {
  // First settle every flag of the subtree, then run the hooks of the objects that changed,
  // parents first; a hook may change activation again, so each is checked before it runs.
  std::vector<GameObject*> tree;
  CollectTree(root, tree);
  std::vector<GameObject*> changed;
  for (GameObject* go : tree) {
    Transform* parent = go->transform().parent();
    bool active = go->activeSelf_ && (!parent || parent->gameObject().activeInHierarchy_);
    if (active != go->activeInHierarchy_) {
      go->activeInHierarchy_ = active;
      changed.push_back(go);
    }
  }
  if (impl_->buildDepth > 0) return;
  for (GameObject* go : changed) {
    bool active = go->activeInHierarchy_;
    for (size_t i = 0; i < go->components_.size(); ++i) {
      Component& c = *go->components_[i];
      // A hook changed this object's activation again; that call has run its hooks.
      if (go->activeInHierarchy_ != active) break;
      if (active) {
        // A component waiting for its destroy does not wake up; the others still do.
        if (c.IsBeingDestroyed()) continue;
        if (!c.awoken_) {
          Awaken(c);
        } else if (c.enabled_) {
          EnableHooks(c, true);
        }
      } else {
        StopRoutinesOf(c);
        EnableHooks(c, false);
      }
    }
  }
}

void World::BeginBuild() { ++impl_->buildDepth; }

void World::EndBuild() {
  if (--impl_->buildDepth > 0) return;
  auto pending = std::move(impl_->pendingAwake);
  impl_->pendingAwake.clear();
  for (auto& ref : pending) {
    Component* c = ref.Get();
    if (!c || c->IsBeingDestroyed()) continue;
    if (c->gameObject().activeInHierarchy()) Awaken(*c);
  }
}

void World::QueueDestroy(Object& object) {
  if (object.destroying_) return;
  if (auto* go = dynamic_cast<GameObject*>(&object)) {
    std::vector<GameObject*> tree;
    CollectTree(*go, tree);
    for (GameObject* node : tree) {
      node->destroying_ = true;
      for (auto& c : node->components_) c->destroying_ = true;
    }
  } else {
    object.destroying_ = true;
  }
  impl_->destroyQueue.emplace_back(&object);
}

void World::FlushDestroys() {
  while (!impl_->destroyQueue.empty()) {
    auto queue = std::move(impl_->destroyQueue);
    impl_->destroyQueue.clear();
    std::unordered_set<const GameObject*> doomed;
    for (auto& ref : queue) {
      Object* object = ref.Get();
      if (!object) continue;
      if (auto* go = dynamic_cast<GameObject*>(object)) {
        DestroyNow(*go, doomed);
      } else if (auto* c = dynamic_cast<Component*>(object)) {
        // One whose object went earlier in this batch has had its last calls already.
        if (!doomed.count(&c->gameObject())) DestroyComponentNow(*c);
      }
    }
    impl_->hookListsDirty = true;
    if (doomed.empty()) continue;
    // One pass per scene frees the whole batch.
    for (Scene* scene : LoadedScenes()) {
      std::erase_if(scene->objects_, [&](const std::unique_ptr<GameObject>& go) {
        return doomed.count(go.get()) > 0;
      });
    }
  }
}

void World::DestroyNow(GameObject& root, std::unordered_set<const GameObject*>& doomed) {
  if (doomed.count(&root)) return;
  // Parents first, each component's OnDisable then OnDestroy. The hooks may add children
  // under any object that is going (they go too, after their own last calls) or move one
  // out (it still goes, since its hooks have run).
  std::vector<GameObject*> retired;
  std::unordered_set<const GameObject*> seen;
  std::vector<GameObject*> fresh;
  for (int round = 0;; ++round) {
    std::vector<GameObject*> tree;
    if (retired.empty()) {
      CollectTree(root, tree);
    } else {
      for (GameObject* go : retired)
        for (Transform* child : go->transform().children())
          if (!seen.count(&child->gameObject())) CollectTree(child->gameObject(), tree);
    }
    fresh.clear();
    for (GameObject* go : tree)
      if (seen.insert(go).second) fresh.push_back(go);
    if (fresh.empty()) break;
    if (round == kMaxDestroyRounds) {
      Log::Error("objects keep appearing under '", root.name,
                 "' while it is destroyed; the newest go without their last calls");
      retired.insert(retired.end(), fresh.begin(), fresh.end());
      break;
    }
    for (GameObject* go : fresh) {
      go->destroying_ = true;
      for (auto& c : go->components_) c->destroying_ = true;
    }
    for (GameObject* go : fresh) {
      for (size_t i = 0; i < go->components_.size(); ++i) Retire(*go->components_[i]);
    }
    retired.insert(retired.end(), fresh.begin(), fresh.end());
  }
  // Nothing that stays may keep a pointer to an object that goes.
  for (GameObject* go : retired) {
    Transform& t = go->transform();
    if (!t.parent_ || seen.count(&t.parent_->gameObject())) continue;
    std::erase(t.parent_->children_, &t);
    t.parent_ = nullptr;
  }
  doomed.insert(retired.begin(), retired.end());
}

void World::DestroyAllObjectsOf(std::initializer_list<Scene*> scenes) {
  // What the hooks create meanwhile in these scenes goes with them.
  for (int round = 0;; ++round) {
    bool any = false;
    for (Scene* scene : scenes) any = any || !scene->objects_.empty();
    if (!any) return;
    if (round == kMaxDestroyRounds) {
      Log::Error(
          "objects keep appearing while their scene is unloaded; the newest go without "
          "their last calls");
      return;
    }
    for (Scene* scene : scenes) {
      for (GameObject* root : scene->RootObjects()) {
        // A root already marked may have left the tree it was marked with: queue it anyway.
        if (root->destroying_) {
          impl_->destroyQueue.emplace_back(root);
        } else {
          QueueDestroy(*root);
        }
      }
    }
    FlushDestroys();
  }
}

void World::Retire(Component& c) {
  StopRoutinesOf(c);
  c.CancelInvoke();
  if (c.enableCalled_) {
    c.enableCalled_ = false;
    c.OnDisable();
  }
  if (c.awoken_) c.OnDestroy();
}

void World::DestroyComponentNow(Component& c) {
  Retire(c);
  auto& list = c.gameObject().components_;
  std::erase_if(list, [&](const std::unique_ptr<Component>& p) { return p.get() == &c; });
}

void World::MoveTree(GameObject& root, Scene& to) {
  Scene& from = root.scene();
  if (&from == &to) return;
  std::vector<GameObject*> tree;
  CollectTree(root, tree);
  std::unordered_set<const GameObject*> moving(tree.begin(), tree.end());
  // Keep creation order within each scene.
  auto& src = from.objects_;
  auto split = std::stable_partition(src.begin(), src.end(),
                                     [&](const auto& go) { return moving.count(go.get()) == 0; });
  for (auto it = split; it != src.end(); ++it) {
    (*it)->scene_ = &to;
    to.objects_.push_back(std::move(*it));
  }
  src.erase(split, src.end());
  impl_->hookListsDirty = true;
}

void World::MoveToPersistent(GameObject& root) { MoveTree(root, persistent_); }

void World::ReparentedTo(GameObject& object, Scene* scene) {
  if (scene) MoveTree(object, *scene);
  // Marked with a tree that is going and moved out of it: it still goes at the end of the
  // frame, wherever it is by then.
  if (object.destroying_) impl_->destroyQueue.emplace_back(&object);
}

// ---------------------------------------------------------------------------------------
// The frame

void World::RunStarts() {
  while (!impl_->pendingStart.empty()) {
    auto batch = std::move(impl_->pendingStart);
    impl_->pendingStart.clear();
    for (auto& ref : batch) {
      Component* c = ref.Get();
      if (!c || c->started_ || !c->enableCalled_ || c->IsBeingDestroyed()) continue;
      c->started_ = true;
      c->Start();
    }
  }
}

void World::RebuildHookLists() {
  for (auto& list : impl_->hookLists) list.clear();
  for (Scene* scene : LoadedScenes()) {
    for (auto& go : scene->objects_) {
      for (auto& c : go->components_) {
        if (!c->hooks_) continue;
        for (unsigned i = 0; i < 3; ++i)
          if (c->hooks_ & (1u << i)) impl_->hookLists[i].push_back(c.get());
      }
    }
  }
  impl_->hookListsDirty = false;
}

template <typename Fn>
void World::ForEachRunning(unsigned hook, Fn&& fn) {
  // Components added meanwhile join at the next pass; none is freed before the frame ends.
  if (impl_->hookListsDirty) RebuildHookLists();
  unsigned index = hook == detail::kHookFixedUpdate ? 0 : hook == detail::kHookUpdate ? 1 : 2;
  const std::vector<Component*>& list = impl_->hookLists[index];
  for (size_t i = 0, n = list.size(); i < n; ++i) {
    Component* c = list[i];
    if (c->enableCalled_ && c->started_ && !c->destroying_) fn(*c);
  }
}

void World::Frame(float realDelta) {
  int steps = impl_->clock.BeginFrame(realDelta);
  for (auto& s : systems_) s->BeginFrame();

  RunStarts();
  for (int i = 0; i < steps; ++i) {
    for (auto& s : systems_) s->BeforeFixedStep();
    ForEachRunning(detail::kHookFixedUpdate, [](Component& c) { c.FixedUpdate(); });
    for (auto& s : systems_) s->PhysicsStep(Time::fixedDeltaTime);
  }

  RunStarts();
  for (auto& s : systems_) s->BeforeUpdate();
  ForEachRunning(detail::kHookUpdate, [](Component& c) { c.Update(); });

  RunInvokes();
  RunRoutines(false);
  SweepRoutines();

  ForEachRunning(detail::kHookLateUpdate, [](Component& c) { c.LateUpdate(); });
  for (auto& s : systems_) s->AfterLateUpdate();
  for (auto& s : systems_) s->Render();

  RunRoutines(true);
  FlushDestroys();
  ProcessSceneLoads();
  FlushDestroys();
  SweepRoutines();
  for (auto& s : systems_) s->EndOfFrame();
}

std::int64_t World::FixedStepRemainder() const { return impl_->clock.fixedRemainder(); }
void World::SetFixedStepRemainder(std::int64_t ticks) { impl_->clock.SetFixedRemainder(ticks); }

void World::RunInvokes() {
  auto& invokes = impl_->invokes;
  double now = Time::TicksToSeconds(Time::ticks);
  for (size_t i = 0; i < invokes.size(); ++i) {
    auto& entry = invokes[i];
    if (entry.cancelled) continue;
    Component* owner = entry.owner.Get();
    if (!owner || owner->IsBeingDestroyed()) {
      entry.cancelled = true;
      continue;
    }
    if (Time::frameCount <= entry.frame || now + 1e-6 < entry.due) continue;
    std::string method = entry.method;
    if (entry.rate > 0.0f) {
      // At most one call a frame, however small the rate.
      entry.due = std::max(entry.due + entry.rate, now);
    } else {
      entry.cancelled = true;
    }
    owner->CallMethod(method);  // may push new invokes: `entry` is not used after this
  }
  std::erase_if(invokes, [](const Impl::PendingInvoke& e) { return e.cancelled; });
}

}  // namespace engine
