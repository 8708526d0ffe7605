// Objects, components, references and calls by name.

#include <cxxabi.h>

#include <algorithm>
#include <mutex>
#include <typeindex>
#include <unordered_map>

#include "platform/scene.h"
#include "platform/scene/world_impl.h"

namespace engine {

namespace detail {
// `type` is null for a Ref that was never set. A Ref whose target was destroyed still carries its
// class, so the log can name what was lost.
void EmptyRefDereferenced(const std::type_info* type) {
  Log::Error("an empty reference to ", type ? ClassNameOf(*type) : std::string("an object"),
             " was used");
  // The function is declared noreturn, and Ref::Checked would otherwise go on to hand out a null
  // pointer.
  std::abort();
}
}  // namespace detail

std::string ClassNameOf(const std::type_info& type) {
  static std::unordered_map<std::type_index, std::string> cache;
  auto it = cache.find(type);
  if (it != cache.end()) return it->second;
  int status = 0;
  char* demangled = abi::__cxa_demangle(type.name(), nullptr, nullptr, &status);
  std::string name = status == 0 && demangled ? demangled : type.name();
  // The text has been copied into `name` by now; free also accepts the null left by a failed
  // demangle.
  std::free(demangled);
  // Drop namespaces outside template arguments: "engine::Text" -> "Text".
  int depth = 0;
  // `cut` ends up just past the last "::" at depth 0. "engine::Ref<engine::Text>" sets it to 8 and
  // ignores the "::" inside the brackets, giving "Ref<engine::Text>".
  size_t cut = 0;
  for (size_t i = 0; i + 1 < name.size(); ++i) {
    if (name[i] == '<') ++depth;
    if (name[i] == '>') --depth;
    if (depth == 0 && name[i] == ':' && name[i + 1] == ':') cut = i + 2;
  }
  name = name.substr(cut);
  cache.emplace(type, name);
  return name;
}

// Text is quoted so that a log line tells the string "3" from the int 3.
std::string DescribeArg(const MethodArg& arg) {
  struct Visitor {
    std::string operator()(std::monostate) const { return "(none)"; }
    std::string operator()(int v) const { return std::to_string(v); }
    std::string operator()(float v) const { return Log::Concat(v); }
    std::string operator()(bool v) const { return v ? "True" : "False"; }
    std::string operator()(const std::string& v) const { return "\"" + v + "\""; }
  };
  return std::visit(Visitor{}, arg);
}

Object::Object() : life_(std::make_shared<detail::LifeToken>()) {}
// Refs share ownership of the token, so it outlives the object and Ref::Get can test it without
// touching freed memory. This base destructor runs last: while a derived destructor runs, Refs
// still return the pointer.
Object::~Object() { life_->alive = false; }

// ---------------------------------------------------------------------------------------

Component::Component() = default;
Component::~Component() = default;

// gameObject_ is null until Attach sets it, so a component's constructor must not call this.
Transform& Component::transform() const { return gameObject_->transform(); }

bool Component::isActiveAndEnabled() const {
  return enabled_ && gameObject_ && gameObject_->activeInHierarchy();
}

void Component::SetEnabled(bool enabled) {
  if (enabled_ == enabled) return;
  enabled_ = enabled;
  // The new flag is kept even when no hook runs now. Testing awoken_ first also lets a constructor
  // call SetEnabled, before gameObject_ is set.
  if (!awoken_ || !gameObject_->activeInHierarchy() || IsBeingDestroyed()) return;
  World::Get().EnableHooks(*this, enabled);
}

// Names stay unique: exposing one again replaces the earlier call. Base constructors run first, so
// a derived class that exposes the same name wins.
void Component::AddMethod(std::string name, std::function<bool(const MethodArg&)> call,
                          bool noArgument) {
  for (auto& m : methods_) {
    if (m.name == name) {
      m.call = std::move(call);
      m.noArgument = noArgument;
      return;
    }
  }
  methods_.push_back({std::move(name), std::move(call), noArgument});
}

bool Component::HasMethod(std::string_view name) const {
  return std::any_of(methods_.begin(), methods_.end(),
                     [&](const NamedMethod& m) { return m.name == name; });
}

// The result is false for an unknown name and also when the wrapper made by Expose rejects the
// argument. An int 1 passes for a bool or float parameter, but a float 1.5 is refused for an int
// one. Methods without a parameter ignore `arg`.
bool Component::CallMethod(std::string_view name, const MethodArg& arg) {
  for (auto& m : methods_) {
    if (m.name != name) continue;
    // Copy: the call may add methods and move the list.
    auto call = m.call;
    return call(arg);
  }
  Log::Error(ClassName(), " on '", gameObject_ ? gameObject_->name : std::string(),
             "' has no method named ", name);
  return false;
}

void Component::Invoke(std::string_view name, float seconds) {
  // A rate of 0 stands for a single call.
  InvokeRepeating(name, seconds, 0.0f);
}

void Component::InvokeRepeating(std::string_view name, float seconds, float rate) {
  // The name is checked when the call is scheduled, so the method must already be exposed by then.
  if (!HasMethod(name)) {
    Log::Error("Trying to Invoke method: ", ClassName(), ".", name, " couldn't be called.");
    return;
  }
  World::Impl::PendingInvoke invoke;
  invoke.owner = Ref<Component>(this);
  invoke.method = std::string(name);
  // `due` is an absolute game time: 0.5 seconds asked for at 12.0 gives 12.5. A negative delay
  // counts as 0.
  invoke.due = Time::TicksToSeconds(Time::ticks) + std::max(seconds, 0.0f);
  invoke.rate = std::max(rate, 0.0f);
  invoke.frame = Time::frameCount;
  World::Get().impl_->invokes.push_back(std::move(invoke));
}

// Entries are marked, not erased, so positions in the shared list stay valid. IsInvoking therefore
// has to skip the marked ones.
void Component::CancelInvoke() {
  for (auto& i : World::Get().impl_->invokes)
    if (i.owner.Get() == this) i.cancelled = true;
}

void Component::CancelInvoke(std::string_view name) {
  for (auto& i : World::Get().impl_->invokes)
    if (i.owner.Get() == this && i.method == name) i.cancelled = true;
}

bool Component::IsInvoking(std::string_view name) const {
  for (auto& i : World::Get().impl_->invokes)
    if (i.owner.Get() == this && i.method == name && !i.cancelled) return true;
  return false;
}

void Component::StopAllCoroutines() { World::Get().StopRoutinesOf(*this); }

// ---------------------------------------------------------------------------------------

GameObject::GameObject(std::string n, Scene& scene) : name(std::move(n)), scene_(&scene) {}
GameObject::~GameObject() = default;

// The back pointer, hook mask and ownership are in place before ComponentAdded is told. `c` stays
// valid across the move because only the owning pointer changes hands.
void GameObject::Attach(std::unique_ptr<Component> component, unsigned hooks) {
  Component& c = *component;
  c.gameObject_ = this;
  c.hooks_ = hooks;
  if (hooks) World::Get().impl_->hookListsDirty = true;
  components_.push_back(std::move(component));
  World::Get().ComponentAdded(c);
}

void GameObject::SetActive(bool active) {
  if (activeSelf_ == active) return;
  activeSelf_ = active;
  // Only the object's own flag has changed so far; activeInHierarchy_ is left to this call.
  World::Get().ActivationChanged(*this);
}

bool GameObject::SurvivesLoads() const { return scene_->isPersistent(); }

void GameObject::SendMessage(std::string_view method, const MethodArg& arg) {
  bool delivered = false;
  if (activeInHierarchy_ && !IsBeingDestroyed()) {
    // Walks by index because a called method may add components and reallocate the list; those
    // added are reached too.
    for (size_t i = 0; i < components_.size(); ++i) {
      Component* c = components_[i].get();
      // Asking first avoids CallMethod's error for components that don't offer the name. A
      // rejected argument still counts as delivered, since CallMethod has logged it.
      if (c->HasMethod(method)) {
        c->CallMethod(method, arg);
        delivered = true;
      }
    }
  }
  if (!delivered) Log::Error("SendMessage ", method, " has no receiver on '", name, "'");
}

void GameObject::VisitTree(bool includeInactive,
                           const std::function<bool(GameObject&)>& visit) const {
  // Depth first with an explicit stack so deep trees cannot overflow.
  std::vector<const GameObject*> stack{this};
  while (!stack.empty()) {
    const GameObject* go = stack.back();
    stack.pop_back();
    // Children are pushed only after these checks, so a skipped object hides its whole subtree,
    // even with includeInactive.
    if (go->IsBeingDestroyed()) continue;
    if (!includeInactive && !go->activeInHierarchy_) continue;
    if (!visit(const_cast<GameObject&>(*go))) return;
    const auto& kids = go->transform_->children_;
    // Pushed in reverse so that the first child is popped first. With children A and B, and C
    // under A, the order is A, C, B. The list is read after `visit`, so children it adds here are
    // walked as well.
    for (auto it = kids.rbegin(); it != kids.rend(); ++it) stack.push_back(&(*it)->gameObject());
  }
}

GameObject* GameObject::Find(std::string_view n) {
  GameObject* found = nullptr;
  World::Get().VisitObjects(false, [&](GameObject& go) {
    if (go.name == n) found = &go;
    // Returning false at the first match ends the walk, so later objects can't replace it.
    return found == nullptr;
  });
  return found;
}

GameObject* GameObject::FindWithTag(std::string_view t) {
  GameObject* found = nullptr;
  World::Get().VisitObjects(false, [&](GameObject& go) {
    if (go.tag == t) found = &go;
    return found == nullptr;
  });
  return found;
}

std::vector<GameObject*> GameObject::FindGameObjectsWithTag(std::string_view t) {
  std::vector<GameObject*> out;
  World::Get().VisitObjects(false, [&](GameObject& go) {
    if (go.tag == t) out.push_back(&go);
    return true;
  });
  return out;
}

// ---------------------------------------------------------------------------------------

std::vector<GameObject*> Scene::RootObjects() const {
  std::vector<GameObject*> roots;
  for (auto& go : objects_)
    if (!go->transform().parent()) roots.push_back(go.get());
  return roots;
}

GameObject& CreateGameObject(std::string name, Transform* parent) {
  return World::Get().CreateObject(std::move(name), parent);
}

GameObject& World::CreateObject(std::string name, Transform* parent) {
  // A child joins its parent's scene, which need not be the active one.
  Scene& scene = parent ? parent->gameObject().scene() : ActiveScene();
  auto owned = std::unique_ptr<GameObject>(new GameObject(std::move(name), scene));
  GameObject& go = *owned;
  scene.objects_.push_back(std::move(owned));
  // Set before the Transform is added, because adding a component already notifies the world.
  // Under an inactive parent the child starts with activeSelf() true and activeInHierarchy()
  // false.
  if (parent) go.activeInHierarchy_ = parent->gameObject().activeInHierarchy();
  // Until this assignment transform_ is null, so transform() can't be used on the new object.
  go.transform_ = go.AddComponent<Transform>();
  if (parent) {
    // Both directions must agree: VisitTree descends through children_, GetComponentInParent
    // climbs through parent().
    go.transform_->parent_ = parent;
    parent->children_.push_back(go.transform_);
  }
  return go;
}

void Destroy(GameObject* object) {
  if (object) World::Get().QueueDestroy(*object);
}

void Destroy(Component* component) {
  if (!component) return;
  // GameObject::transform() dereferences its pointer unchecked, so an object must keep its
  // Transform for life.
  if (dynamic_cast<Transform*>(component)) {
    Log::Error("a Transform cannot be destroyed on its own; destroy its object instead");
    return;
  }
  World::Get().QueueDestroy(*component);
}

void DontDestroyOnLoad(GameObject* object) {
  if (!object) return;
  // Starts from the root, so passing a child also keeps its ancestors and siblings.
  World::Get().MoveToPersistent(object->transform().root()->gameObject());
}

GameObject& Instantiate(const Prefab& prefab, Transform* parent) {
  return World::Get().InstantiatePrefab(prefab, parent, std::nullopt);
}

GameObject& Instantiate(const Prefab& prefab, Vector3 position, Quaternion rotation,
                        Transform* parent) {
  return World::Get().InstantiatePrefab(prefab, parent, std::make_pair(position, rotation));
}

GameObject& World::InstantiatePrefab(const Prefab& prefab, Transform* parent,
                                     const std::optional<std::pair<Vector3, Quaternion>>& pose) {
  // The whole tree exists before any of its components wakes up.
  BeginBuild();
  GameObject& root = prefab(parent);
  // Placed before EndBuild, so components wake up at the final pose. Without a pose the root stays
  // where the prefab function put it.
  if (pose) root.transform().SetPositionAndRotation(pose->first, pose->second);
  EndBuild();
  return root;
}

void SetActive(const Ref<GameObject>& object, bool active) {
  if (GameObject* go = object.Get()) go->SetActive(active);
}

}  // namespace engine
