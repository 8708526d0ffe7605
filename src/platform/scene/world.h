#pragma once
// The world: the engine instance that owns the scenes and runs the frame.

#include <cstdint>
#include <functional>
#include <initializer_list>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_set>
#include <utility>
#include <vector>

#include "platform/math.h"
#include "platform/scene/component.h"
#include "platform/scene/game_object.h"
#include "platform/scene/prefab.h"
#include "platform/scene/routines.h"
#include "platform/scene/scene_manager.h"
#include "platform/scene/system.h"
#include "platform/scene/transform.h"

namespace engine {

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
  /// Game ticks the frame clock carries towards the next fixed step; a replay starts its
  /// run from the remainder its recording began with.
  std::int64_t FixedStepRemainder() const;
  void SetFixedStepRemainder(std::int64_t ticks);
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
  /// Destroys every object of these scenes now, also those their hooks create meanwhile.
  void DestroyAllObjectsOf(std::initializer_list<Scene*> scenes);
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

}  // namespace engine
