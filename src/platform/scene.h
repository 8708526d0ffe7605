#pragma once
// The scene runtime: game objects with a transform and components, weak references that
// empty when their target is destroyed, named calls, delayed calls, waiting routines, the
// scene manager and the world that runs the frame.

#include <cassert>
#include <coroutine>
#include <cstdlib>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeinfo>
#include <unordered_set>
#include <utility>
#include <variant>
#include <vector>

#include "platform/log.h"
#include "platform/math.h"

namespace engine {

class Object;
class GameObject;
class Component;
class Transform;
class Scene;
class World;
class Collider;
struct Collision;
struct PointerEventData;

namespace detail {
/// Shared between an object and every Ref to it; cleared when the object is destroyed.
struct LifeToken {
  bool alive = true;
};
[[noreturn]] void EmptyRefDereferenced(const std::type_info* type);
}  // namespace detail

/// The class name of a component or object type as written in code, without namespaces.
std::string ClassNameOf(const std::type_info& type);

/// Base of everything a Ref can point at.
class Object {
 public:
  Object();
  virtual ~Object();
  Object(const Object&) = delete;
  Object& operator=(const Object&) = delete;

  const std::shared_ptr<detail::LifeToken>& LifeToken() const { return life_; }
  /// True once Destroy() was called, until the object is gone at the end of the frame.
  bool IsBeingDestroyed() const { return destroying_; }

 private:
  friend class World;
  friend class GameObject;
  std::shared_ptr<detail::LifeToken> life_;
  bool destroying_ = false;
};

/// A weak handle to an object or component. Empty once the target is destroyed; it still
/// remembers the target's class, so code that only compares classes keeps working.
template <typename T>
class Ref {
 public:
  Ref() = default;
  Ref(std::nullptr_t) {}
  Ref(T* target) { Assign(target); }
  Ref(T& target) { Assign(&target); }
  template <typename U>
    requires std::is_convertible_v<U*, T*>
  Ref(const Ref<U>& other) : life_(other.life_), target_(other.target_), type_(other.type_) {}

  T* Get() const { return life_ && life_->alive ? target_ : nullptr; }
  explicit operator bool() const { return Get() != nullptr; }
  T* operator->() const { return Checked(); }
  T& operator*() const { return *Checked(); }

  /// The class of the target, also after it was destroyed; null when never set.
  const std::type_info* Type() const { return type_; }
  template <typename U>
  bool SameClassAs(const Ref<U>& other) const {
    return type_ && other.Type() && *type_ == *other.Type();
  }
  /// The target as another class, or empty when it is not one.
  template <typename U>
  Ref<U> As() const {
    return Ref<U>(dynamic_cast<U*>(Get()));
  }
  void Reset() { *this = Ref(); }

  template <typename U>
  bool operator==(const Ref<U>& other) const { return Get() == other.Get(); }
  bool operator==(std::nullptr_t) const { return Get() == nullptr; }
  bool operator==(const T* other) const { return Get() == other; }

 private:
  template <typename U>
  friend class Ref;
  void Assign(T* target) {
    if (!target) return;
    life_ = target->LifeToken();
    target_ = target;
    type_ = &typeid(*target);
  }
  T* Checked() const {
    T* p = Get();
    if (!p) detail::EmptyRefDereferenced(type_);
    return p;
  }
  std::shared_ptr<detail::LifeToken> life_;
  T* target_ = nullptr;
  const std::type_info* type_ = nullptr;
};

/// The argument of a call by name: none, an int, a float, a bool or a text.
using MethodArg = std::variant<std::monostate, int, float, bool, std::string>;
std::string DescribeArg(const MethodArg& arg);

// ---------------------------------------------------------------------------------------
// Waiting routines

namespace detail {
enum class WaitKind { None, GameTime, RealTime, Until, NextFrame, EndOfFrame };
struct WaitSpec {
  WaitKind kind = WaitKind::None;
  double until = 0.0;
  std::function<bool()> predicate;
  long frame = 0;  // the frame in which the routine suspended
};
struct RoutineState;
}  // namespace detail

/// The return type of a waiting routine: `Routine Blink() { co_await wait::seconds(1); }`.
class Routine {
 public:
  struct promise_type {
    detail::WaitSpec wait;
    Routine get_return_object() {
      return Routine(std::coroutine_handle<promise_type>::from_promise(*this));
    }
    std::suspend_always initial_suspend() noexcept { return {}; }
    std::suspend_always final_suspend() noexcept { return {}; }
    void return_void() {}
    void unhandled_exception() { std::abort(); }
  };
  using Handle = std::coroutine_handle<promise_type>;

  Routine() = default;
  explicit Routine(Handle h) : handle_(h) {}
  Routine(Routine&& other) noexcept : handle_(std::exchange(other.handle_, {})) {}
  Routine& operator=(Routine&& other) noexcept {
    if (this != &other) {
      if (handle_) handle_.destroy();
      handle_ = std::exchange(other.handle_, {});
    }
    return *this;
  }
  Routine(const Routine&) = delete;
  ~Routine() {
    if (handle_) handle_.destroy();
  }
  Handle Release() { return std::exchange(handle_, {}); }

 private:
  Handle handle_;
};

/// A started routine, to stop it or to ask whether it still runs.
class RoutineHandle {
 public:
  RoutineHandle() = default;
  explicit RoutineHandle(std::weak_ptr<detail::RoutineState> state) : state_(std::move(state)) {}
  bool IsRunning() const;
  void Stop();

 private:
  std::weak_ptr<detail::RoutineState> state_;
};

namespace wait {
/// What a routine waits for. Trivially destructible on purpose: g++ 12 may destroy a
/// temporary in a co_await expression twice, which must stay harmless.
struct Awaiter {
  detail::WaitKind kind = detail::WaitKind::None;
  double amount = 0.0;
  const std::function<bool()>* predicate = nullptr;  // owned by an Until, for Until waits
  bool await_ready() const noexcept { return false; }
  void await_suspend(Routine::Handle h);
  void await_resume() const noexcept {}
};
static_assert(std::is_trivially_destructible_v<Awaiter>);

/// A condition to wait for. Name it before awaiting it, so that the condition (and what
/// its lambda captures) lives in the routine rather than in a temporary:
///   auto loaded = wait::until([op] { return op->isDone; });
///   co_await loaded;
/// Awaiting a temporary Until does not compile.
class Until {
 public:
  explicit Until(std::function<bool()> condition) : condition_(std::move(condition)) {}
  Awaiter operator co_await() & { return {detail::WaitKind::Until, 0.0, &condition_}; }
  Awaiter operator co_await() && = delete;

 private:
  std::function<bool()> condition_;
};

/// Seconds of game time (stands still while the clock scale is 0).
[[nodiscard]] Awaiter seconds(float s);
/// Seconds of real time (goes on while the game is paused).
[[nodiscard]] Awaiter realtime(float s);
/// Until the condition holds (checked once a frame, from the next frame on).
[[nodiscard]] Until until(std::function<bool()> condition);
[[nodiscard]] Awaiter nextFrame();
/// The end of this frame, after drawing and before destroys and scene loads.
[[nodiscard]] Awaiter endOfFrame();
}  // namespace wait

// ---------------------------------------------------------------------------------------
// Components

class Component : public Object {
 public:
  Component();
  ~Component() override;

  GameObject& gameObject() const { return *gameObject_; }
  Transform& transform() const;
  bool enabled() const { return enabled_; }
  void SetEnabled(bool enabled);
  /// Enabled and its object active in the hierarchy: the hooks run.
  bool isActiveAndEnabled() const;
  std::string ClassName() const { return ClassNameOf(typeid(*this)); }

  virtual void Awake() {}
  virtual void OnEnable() {}
  virtual void Start() {}
  virtual void Update() {}
  virtual void LateUpdate() {}
  virtual void FixedUpdate() {}
  virtual void OnDisable() {}
  virtual void OnDestroy() {}
  virtual void OnTriggerEnter(Collider& /*other*/) {}
  virtual void OnTriggerExit(Collider& /*other*/) {}
  virtual void OnCollisionEnter(Collision& /*collision*/) {}
  virtual void OnPointerDown(PointerEventData& /*event*/) {}
  virtual void OnPointerUp(PointerEventData& /*event*/) {}
  virtual void OnPointerClick(PointerEventData& /*event*/) {}
  virtual void OnDrag(PointerEventData& /*event*/) {}

  /// What the tree dump and the automation conditions read off a widget.
  virtual std::optional<std::string> InspectText() const { return std::nullopt; }
  virtual std::optional<float> InspectFill() const { return std::nullopt; }
  virtual std::optional<bool> InspectInteractable() const { return std::nullopt; }

  /// Calls the method that this component offers by name; unknown names and arguments of
  /// the wrong kind log an error and do nothing. Returns whether it was called.
  bool CallMethod(std::string_view name, const MethodArg& arg = {});
  bool HasMethod(std::string_view name) const;

  /// Calls the named method after `seconds` of game time (repeating every `rate` seconds).
  void Invoke(std::string_view name, float seconds);
  void InvokeRepeating(std::string_view name, float seconds, float rate);
  void CancelInvoke();
  void CancelInvoke(std::string_view name);
  bool IsInvoking(std::string_view name) const;

  /// Runs the routine up to its first wait now; it then resumes at frame boundaries until it
  /// ends, is stopped, this component is destroyed or its object is deactivated.
  RoutineHandle StartCoroutine(Routine routine);
  void StopAllCoroutines();

 protected:
  /// Lists a method as callable by name (SendMessage, Invoke, scripts).
  template <typename C>
  void Expose(std::string name, void (C::*method)()) {
    AddMethod(std::move(name), [this, method](const MethodArg&) {
      (static_cast<C*>(this)->*method)();
      return true;
    }, true);
  }
  template <typename C, typename A>
  void Expose(std::string name, void (C::*method)(A)) {
    using Arg = std::remove_cvref_t<A>;
    std::string label = name;
    AddMethod(std::move(name), [this, method, label](const MethodArg& arg) {
      std::optional<Arg> value = ConvertArg<Arg>(arg);
      if (!value) {
        Log::Error("method ", label, " of ", ClassName(), " cannot take the argument ",
                   DescribeArg(arg));
        return false;
      }
      (static_cast<C*>(this)->*method)(*value);
      return true;
    }, false);
  }

 private:
  friend class World;
  friend class GameObject;

  template <typename Arg>
  static std::optional<Arg> ConvertArg(const MethodArg& arg) {
    if constexpr (std::is_same_v<Arg, std::string>) {
      if (auto* s = std::get_if<std::string>(&arg)) return *s;
    } else if constexpr (std::is_same_v<Arg, bool>) {
      if (auto* b = std::get_if<bool>(&arg)) return *b;
      if (auto* i = std::get_if<int>(&arg)) return *i != 0;
    } else if constexpr (std::is_integral_v<Arg>) {
      if (auto* i = std::get_if<int>(&arg)) return static_cast<Arg>(*i);
    } else if constexpr (std::is_floating_point_v<Arg>) {
      if (auto* f = std::get_if<float>(&arg)) return static_cast<Arg>(*f);
      if (auto* i = std::get_if<int>(&arg)) return static_cast<Arg>(*i);
    }
    return std::nullopt;
  }

  struct NamedMethod {
    std::string name;
    std::function<bool(const MethodArg&)> call;
    bool noArgument;
  };
  void AddMethod(std::string name, std::function<bool(const MethodArg&)> call, bool noArgument);

  GameObject* gameObject_ = nullptr;
  unsigned hooks_ = 0;  // which per-frame hooks the class overrides (kHook* bits)
  bool enabled_ = true;
  bool awoken_ = false;
  bool started_ = false;
  bool enableCalled_ = false;  // OnEnable ran and OnDisable has not yet
  std::vector<NamedMethod> methods_;
};

namespace detail {
enum : unsigned { kHookFixedUpdate = 1, kHookUpdate = 2, kHookLateUpdate = 4 };
}  // namespace detail

/// The per-frame hooks that T overrides, so that the frame calls only those. A hook that T
/// does not override names Component's own member, whose type says so.
template <typename T>
constexpr unsigned HookMaskOf() {
  unsigned mask = 0;
  if constexpr (!std::is_same_v<decltype(&T::FixedUpdate), void (Component::*)()>)
    mask |= detail::kHookFixedUpdate;
  if constexpr (!std::is_same_v<decltype(&T::Update), void (Component::*)()>)
    mask |= detail::kHookUpdate;
  if constexpr (!std::is_same_v<decltype(&T::LateUpdate), void (Component::*)()>)
    mask |= detail::kHookLateUpdate;
  return mask;
}

// ---------------------------------------------------------------------------------------
// Transform

enum class Space { Self, World };

/// Position, rotation and scale, relative to the parent; every object has one.
class Transform final : public Component {
 public:
  Vector3 localPosition() const { return localPosition_; }
  void SetLocalPosition(Vector3 p) { localPosition_ = p; }
  Quaternion localRotation() const { return localRotation_; }
  void SetLocalRotation(Quaternion q) { localRotation_ = q.Normalized(); }
  Vector3 localScale() const { return localScale_; }
  void SetLocalScale(Vector3 s) { localScale_ = s; }
  Vector3 localEulerAngles() const { return localRotation_.EulerAngles(); }
  void SetLocalEulerAngles(Vector3 e) { localRotation_ = Quaternion::Euler(e); }

  Vector3 position() const;
  void SetPosition(Vector3 p);
  Quaternion rotation() const;
  void SetRotation(Quaternion q);
  Vector3 eulerAngles() const { return rotation().EulerAngles(); }
  void SetEulerAngles(Vector3 e) { SetRotation(Quaternion::Euler(e)); }
  /// The product of the scales up the chain (ignores shear, as the renderer does).
  Vector3 lossyScale() const;
  void SetPositionAndRotation(Vector3 p, Quaternion q);

  Vector3 forward() const { return rotation() * Vector3::Forward(); }
  Vector3 right() const { return rotation() * Vector3::Right(); }
  Vector3 up() const { return rotation() * Vector3::Up(); }

  void Translate(Vector3 delta, Space space = Space::Self);
  void Rotate(Vector3 eulerDegrees, Space space = Space::Self);
  void Rotate(Vector3 axis, float degrees, Space space = Space::Self);
  void RotateAround(Vector3 point, Vector3 axis, float degrees);
  void LookAt(Vector3 target, Vector3 up = Vector3::Up());

  Vector3 TransformPoint(Vector3 local) const;
  Vector3 InverseTransformPoint(Vector3 world) const;
  Vector3 TransformDirection(Vector3 local) const { return rotation() * local; }
  Vector3 InverseTransformDirection(Vector3 world) const { return rotation().Inverse() * world; }

  Transform* parent() const { return parent_; }
  /// Moves this object under `parent` (null: to the root); keeps its world pose when asked.
  void SetParent(Transform* parent, bool keepWorldPose = true);
  int childCount() const { return static_cast<int>(children_.size()); }
  /// The child at `index`, or null when out of range.
  Transform* GetChild(int index) const;
  /// The direct child with that name, or "A/B" down the tree; null when none.
  Transform* Find(std::string_view path) const;
  const std::vector<Transform*>& children() const { return children_; }
  Transform* root();
  bool IsChildOf(const Transform& other) const;
  int GetSiblingIndex() const;
  void SetAsLastSibling();

 private:
  friend class GameObject;
  friend class World;
  Vector3 localPosition_;
  Quaternion localRotation_;
  Vector3 localScale_ = Vector3::One();
  Transform* parent_ = nullptr;
  std::vector<Transform*> children_;
};

// ---------------------------------------------------------------------------------------
// Game objects

class GameObject final : public Object {
 public:
  ~GameObject() override;

  std::string name;
  std::string tag = "Untagged";
  int layer = 0;

  Transform& transform() const { return *transform_; }
  bool activeSelf() const { return activeSelf_; }
  bool activeInHierarchy() const { return activeInHierarchy_; }
  void SetActive(bool active);
  bool CompareTag(std::string_view t) const { return tag == t; }
  /// The scene that holds the object (the persistent set for objects that survive loads).
  Scene& scene() const { return *scene_; }
  bool SurvivesLoads() const;

  template <typename T, typename... Args>
  T* AddComponent(Args&&... args) {
    auto component = std::make_unique<T>(std::forward<Args>(args)...);
    T* raw = component.get();
    Attach(std::move(component), HookMaskOf<T>());
    return raw;
  }
  template <typename T>
  T* GetComponent() const {
    for (auto& c : components_)
      if (auto* t = dynamic_cast<T*>(c.get()); t && !c->IsBeingDestroyed()) return t;
    return nullptr;
  }
  template <typename T>
  std::vector<T*> GetComponents() const {
    std::vector<T*> out;
    for (auto& c : components_)
      if (auto* t = dynamic_cast<T*>(c.get()); t && !c->IsBeingDestroyed()) out.push_back(t);
    return out;
  }
  /// Depth first from this object; inactive objects only when asked.
  template <typename T>
  T* GetComponentInChildren(bool includeInactive = false) const {
    T* found = nullptr;
    VisitTree(includeInactive, [&](GameObject& go) {
      if (!found) found = go.GetComponent<T>();
      return found == nullptr;
    });
    return found;
  }
  template <typename T>
  std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const {
    std::vector<T*> out;
    VisitTree(includeInactive, [&](GameObject& go) {
      for (T* t : go.GetComponents<T>()) out.push_back(t);
      return true;
    });
    return out;
  }
  template <typename T>
  T* GetComponentInParent() const {
    for (Transform* t = transform_; t; t = t->parent())
      if (T* c = t->gameObject().GetComponent<T>()) return c;
    return nullptr;
  }
  const std::vector<std::unique_ptr<Component>>& Components() const { return components_; }

  /// Calls the named method on every component of this object that offers it; logs an
  /// error when none does.
  void SendMessage(std::string_view method, const MethodArg& arg = {});

  /// The first active object with that name in the loaded scenes, or null.
  static GameObject* Find(std::string_view name);
  static GameObject* FindWithTag(std::string_view tag);
  static std::vector<GameObject*> FindGameObjectsWithTag(std::string_view tag);

  /// Walks this object and its descendants depth first; `visit` returns false to stop.
  void VisitTree(bool includeInactive, const std::function<bool(GameObject&)>& visit) const;

 private:
  friend class World;
  friend class Transform;
  friend class Scene;
  GameObject(std::string name, Scene& scene);
  void Attach(std::unique_ptr<Component> component, unsigned hooks);

  Scene* scene_;
  Transform* transform_ = nullptr;
  bool activeSelf_ = true;
  bool activeInHierarchy_ = true;
  std::vector<std::unique_ptr<Component>> components_;
};

/// Creates an object in the scene being built (or the active scene), under `parent` if given.
GameObject& CreateGameObject(std::string name, Transform* parent = nullptr);
/// Destroys the object (and its children) or component at the end of the frame.
void Destroy(GameObject* object);
void Destroy(Component* component);
/// Keeps the object's whole tree alive across scene loads.
void DontDestroyOnLoad(GameObject* object);

/// A template: a function that builds an object tree under the given parent and returns its
/// root. Instantiate builds a fresh copy into the active scene.
using Prefab = std::function<GameObject&(Transform* parent)>;
GameObject& Instantiate(const Prefab& prefab, Transform* parent = nullptr);
GameObject& Instantiate(const Prefab& prefab, Vector3 position, Quaternion rotation,
                        Transform* parent = nullptr);

// ---------------------------------------------------------------------------------------
// Scenes

class Scene {
 public:
  const std::string& name() const { return name_; }
  int buildIndex() const { return buildIndex_; }
  bool isPersistent() const { return persistent_; }
  /// Objects without a parent, in creation order.
  std::vector<GameObject*> RootObjects() const;
  const std::vector<std::unique_ptr<GameObject>>& Objects() const { return objects_; }

 private:
  friend class World;
  friend class GameObject;
  std::string name_;
  int buildIndex_ = -1;
  bool persistent_ = false;
  std::vector<std::unique_ptr<GameObject>> objects_;
};

/// Progress of an asynchronous scene load.
struct AsyncOperation {
  bool isDone = false;
  float progress = 0.0f;
  /// True when the requested scene does not exist (the operation is done at once).
  bool failed = false;
};

class SceneManager {
 public:
  using Builder = std::function<void()>;
  /// Appends a scene to the build list; its build index is its position.
  static void AddScene(std::string name, Builder builder);
  static int SceneCountInBuildSettings();
  static std::string SceneNameAt(int index);
  /// -1 when no scene of that name is in the build list.
  static int BuildIndexOf(std::string_view name);

  /// Loads the scene at the end of this frame, replacing the loaded scenes.
  static void LoadScene(std::string_view name);
  static void LoadScene(int buildIndex);
  /// Loads the scene in the background; done after the load duration has passed.
  static std::shared_ptr<AsyncOperation> LoadSceneAsync(std::string_view name);
  static std::shared_ptr<AsyncOperation> LoadSceneAsync(int buildIndex);
  /// How long an asynchronous load takes in real seconds (0: done at the end of the next frame).
  static void SetAsyncLoadDuration(float seconds);

  static const std::string& GetActiveSceneName();
  static int GetActiveSceneIndex();
};

// ---------------------------------------------------------------------------------------
// Look-ups over the active objects of all loaded scenes

template <typename T>
std::vector<T*> FindObjectsOfType(bool includeInactive = false);
template <typename T>
T* FindObjectOfType(bool includeInactive = false);

// ---------------------------------------------------------------------------------------
// Engine subsystems and the world

/// A platform service that takes part in the frame (physics, UI events, drawing, audio).
class EngineSystem {
 public:
  virtual ~EngineSystem() = default;
  /// Step 1 of the frame: sample input.
  virtual void BeginFrame() {}
  /// Step 2, once per fixed step after every FixedUpdate: step and hand out contacts.
  virtual void PhysicsStep(float /*dt*/) {}
  /// Step 3, before the components' Update: pointer events and the like.
  virtual void BeforeUpdate() {}
  /// After LateUpdate: follow transforms, mix sound.
  virtual void AfterLateUpdate() {}
  /// Step 6: draw.
  virtual void Render() {}
  /// Step 7, after destroys and scene loads.
  virtual void EndOfFrame() {}
  /// A scene was replaced (before its objects are destroyed).
  virtual void SceneUnloading() {}
};

/// The engine instance: owns the scenes, the persistent objects, the systems, the pending
/// calls and routines, and runs the frame. One is current at a time.
class World {
 public:
  World();
  ~World();
  World(const World&) = delete;
  World& operator=(const World&) = delete;

  static World* Current();
  static World& Get();

  /// Runs one frame of `realDelta` real seconds in the frame order.
  void Frame(float realDelta);
  /// Loads build index 0 now, before the first frame (start-up).
  void LoadFirstScene(std::string_view name = {});

  template <typename T, typename... Args>
  T& AddSystem(Args&&... args) {
    auto system = std::make_unique<T>(std::forward<Args>(args)...);
    T& ref = *system;
    systems_.push_back(std::move(system));
    return ref;
  }
  template <typename T>
  T* GetSystem() const {
    for (auto& s : systems_)
      if (auto* t = dynamic_cast<T*>(s.get())) return t;
    return nullptr;
  }

  Scene& ActiveScene() { return *active_; }
  Scene& PersistentScene() { return persistent_; }
  /// The active scene, then the persistent set.
  std::vector<Scene*> LoadedScenes();
  /// Active objects of the loaded scenes, depth first, in scene order.
  void VisitObjects(bool includeInactive, const std::function<bool(GameObject&)>& visit);

  long FrameCount() const;
  int PendingRoutineCount() const { return static_cast<int>(routines_.size()); }

  /// What CreateGameObject and Instantiate do.
  GameObject& CreateObject(std::string name, Transform* parent);
  GameObject& InstantiatePrefab(const Prefab& prefab, Transform* parent,
                                const std::optional<std::pair<Vector3, Quaternion>>& pose);

  /// Engine-internal state, for the runtime's own source files only.
  struct Impl;
  std::unique_ptr<Impl> impl_;

 private:
  friend class GameObject;
  friend class Component;
  friend class Transform;
  friend class SceneManager;
  friend class RoutineHandle;
  friend void Destroy(GameObject*);
  friend void Destroy(Component*);
  friend void DontDestroyOnLoad(GameObject*);
  friend struct wait::Awaiter;

  // Lifecycle
  void ComponentAdded(Component& c);
  void ActivationChanged(GameObject& root);
  void Awaken(Component& c);
  void EnableHooks(Component& c, bool enable);
  void BeginBuild();
  void EndBuild();
  void QueueDestroy(Object& object);
  void FlushDestroys();
  void DestroyNow(GameObject& root, std::unordered_set<const GameObject*>& doomed);
  void DestroyComponentNow(Component& c);
  /// Its last calls before it goes: routines and delayed calls stop, OnDisable, OnDestroy.
  void Retire(Component& c);
  void MoveToPersistent(GameObject& root);
  void ReparentedTo(GameObject& object, Scene* scene);
  void MoveTree(GameObject& root, Scene& to);

  // Frame phases
  void RunStarts();
  template <typename Fn>
  void ForEachRunning(unsigned hook, Fn&& fn);
  void RebuildHookLists();
  void RunInvokes();
  void RunRoutines(bool endOfFrame);
  void SweepRoutines();
  void ProcessSceneLoads();
  void LoadSceneNow(int buildIndex);
  void StopRoutinesOf(const Component& c);

  std::vector<std::unique_ptr<EngineSystem>> systems_;
  std::unique_ptr<Scene> activeOwned_;
  Scene* active_ = nullptr;
  Scene persistent_;
  std::vector<std::shared_ptr<detail::RoutineState>> routines_;
};

template <typename T>
std::vector<T*> FindObjectsOfType(bool includeInactive) {
  std::vector<T*> out;
  World::Get().VisitObjects(includeInactive, [&](GameObject& go) {
    for (T* t : go.GetComponents<T>()) out.push_back(t);
    return true;
  });
  return out;
}

template <typename T>
T* FindObjectOfType(bool includeInactive) {
  T* found = nullptr;
  World::Get().VisitObjects(includeInactive, [&](GameObject& go) {
    found = go.GetComponent<T>();
    return found == nullptr;
  });
  return found;
}

}  // namespace engine
