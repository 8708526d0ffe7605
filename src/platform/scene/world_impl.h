#pragma once
// Private state of the world, shared by the scene runtime's source files.

#include <deque>
#include <optional>
#include <string>
#include <vector>

#include "platform/clock.h"
#include "platform/scene.h"

namespace engine {

namespace detail {
struct RoutineState {
  Routine::Handle handle;
  Component* owner = nullptr;
  std::weak_ptr<LifeToken> ownerLife;
  bool stopped = false;
  bool running = false;
};
}  // namespace detail

struct World::Impl {
  struct PendingInvoke {
    Ref<Component> owner;
    std::string method;
    double due = 0.0;
    float rate = 0.0f;  // 0: once
    long frame = 0;     // the frame it was asked for; never fires within it
    bool cancelled = false;
  };
  struct SceneEntry {
    std::string name;
    SceneManager::Builder builder;
  };
  struct AsyncLoad {
    int index = -1;
    std::shared_ptr<AsyncOperation> op;
    double elapsed = 0.0;
    long requestFrame = 0;
  };

  FrameClock clock;
  int buildDepth = 0;
  std::vector<Ref<Component>> pendingAwake;
  std::vector<Ref<Component>> pendingStart;
  std::vector<Ref<Object>> destroyQueue;
  std::vector<PendingInvoke> invokes;
  std::vector<SceneEntry> buildList;
  std::optional<int> syncLoad;
  std::deque<AsyncLoad> asyncLoads;
  float asyncDuration = 0.0f;
  // Components that override each per-frame hook, in scene order; rebuilt when objects
  // come, go or change scene.
  std::vector<Component*> hookLists[3];
  bool hookListsDirty = true;
  World* previous = nullptr;
};

}  // namespace engine
