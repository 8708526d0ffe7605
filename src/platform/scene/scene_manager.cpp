// The build list and scene loads: direct loads at the end of the frame, background loads
// that finish after their load duration, one after the other.

#include "platform/device.h"
#include "platform/scene.h"
#include "platform/scene/world_impl.h"

namespace engine {
namespace {

// Keeps the build list and turns load requests into scene changes. LoadScene and LoadSceneAsync
// only record a request in the world's Impl; World::ProcessSceneLoads acts on it near the end of
// the frame, first on the oldest background load, then on the direct one. Both end in
// LoadSceneNow, which destroys the active scene's objects, installs a new Scene and runs its
// builder. LoadFirstScene goes there directly, without waiting for the frame's end.
World::Impl& Impl() { return *World::Get().impl_; }

// The operation comes back already done, so a caller polling isDone does not wait for ever;
// `failed` tells it apart from a real load.
std::shared_ptr<AsyncOperation> FailedOperation() {
  auto op = std::make_shared<AsyncOperation>();
  op->isDone = true;
  op->progress = 1.0f;
  op->failed = true;
  return op;
}

}  // namespace

void SceneManager::AddScene(std::string name, Builder builder) {
  Impl().buildList.push_back({std::move(name), std::move(builder)});
}

int SceneManager::SceneCountInBuildSettings() { return static_cast<int>(Impl().buildList.size()); }

std::string SceneManager::SceneNameAt(int index) {
  auto& list = Impl().buildList;
  if (index < 0 || index >= static_cast<int>(list.size())) return {};
  return list[static_cast<size_t>(index)].name;
}

int SceneManager::BuildIndexOf(std::string_view name) {
  auto& list = Impl().buildList;
  // The first match wins: with "A", "B", "A" in the list, "A" gives 0 and the third scene can be
  // loaded only by index.
  for (size_t i = 0; i < list.size(); ++i)
    if (list[i].name == name) return static_cast<int>(i);
  return -1;
}

namespace {

bool ValidIndex(int index) {
  return index >= 0 && index < SceneManager::SceneCountInBuildSettings();
}

void LogUnknown(std::string_view name) {
  Log::Error("Scene '", name,
             "' couldn't be loaded because it has not been added to the build list");
}

void LogUnknown(int index) {
  Log::Error("Scene with build index ", index,
             " couldn't be loaded because it is not in the build list (",
             SceneManager::SceneCountInBuildSettings(), " scenes)");
}

}  // namespace

void SceneManager::LoadScene(std::string_view name) {
  int index = BuildIndexOf(name);
  if (index < 0) return LogUnknown(name);
  // There is a single slot, so the last request of a frame wins: LoadScene(1) followed by
  // LoadScene(2) loads only scene 2.
  Impl().syncLoad = index;
}

void SceneManager::LoadScene(int buildIndex) {
  if (!ValidIndex(buildIndex)) return LogUnknown(buildIndex);
  Impl().syncLoad = buildIndex;
}

std::shared_ptr<AsyncOperation> SceneManager::LoadSceneAsync(std::string_view name) {
  int index = BuildIndexOf(name);
  if (index < 0) {
    LogUnknown(name);
    return FailedOperation();
  }
  return LoadSceneAsync(index);
}

std::shared_ptr<AsyncOperation> SceneManager::LoadSceneAsync(int buildIndex) {
  if (!ValidIndex(buildIndex)) {
    LogUnknown(buildIndex);
    return FailedOperation();
  }
  World::Impl::AsyncLoad load;
  load.index = buildIndex;
  load.op = std::make_shared<AsyncOperation>();
  load.requestFrame = Time::frameCount;
  Impl().asyncLoads.push_back(load);
  return load.op;
}

void SceneManager::SetAsyncLoadDuration(float seconds) {
  Impl().asyncDuration = std::max(seconds, 0.0f);
}

const std::string& SceneManager::GetActiveSceneName() { return World::Get().ActiveScene().name(); }

int SceneManager::GetActiveSceneIndex() { return World::Get().ActiveScene().buildIndex(); }

void World::ProcessSceneLoads() {
  auto& loads = impl_->asyncLoads;
  if (!loads.empty()) {
    auto& head = loads.front();
    // Time counts from the frame after the request: a load asked for in frame 10 first advances in
    // frame 11, and with a duration of 0 it also finishes there.
    if (Time::frameCount > head.requestFrame) {
      head.elapsed += Time::unscaledDeltaTime;
      float duration = impl_->asyncDuration;
      // A duration of 0 passes this test at once, which keeps the division below away from zero.
      if (head.elapsed + 1e-6 >= duration) {
        // Copied because pop_front ends the life of the element `head` refers to; the copy shares
        // the caller's operation.
        auto done = head;
        loads.pop_front();
        // The next load starts counting from the next frame.
        if (!loads.empty()) loads.front().requestFrame = Time::frameCount;
        // The operation is marked done only after this call, so whoever sees isDone finds the new
        // scene in place.
        LoadSceneNow(done.index);
        done.op->progress = 1.0f;
        done.op->isDone = true;
      } else {
        // Progress stays at or below 0.9 until the scene is loaded: 1 s into a 2 s load gives
        // 0.45.
        head.op->progress = std::min(0.9f, static_cast<float>(head.elapsed / duration) * 0.9f);
      }
    }
  }
  if (impl_->syncLoad) {
    int index = *impl_->syncLoad;
    // Cleared before loading, so that a LoadScene call from a builder or an OnDestroy is kept for
    // the next frame.
    impl_->syncLoad.reset();
    LoadSceneNow(index);
  }
}

void World::LoadSceneNow(int buildIndex) {
  if (buildIndex < 0 || buildIndex >= static_cast<int>(impl_->buildList.size())) {
    Log::Error("no scene at build index ", buildIndex);
    return;
  }
  for (auto& s : systems_) s->SceneUnloading();
  // Only the active scene is emptied; objects in the persistent scene survive the load.
  DestroyAllObjectsOf({active_});

  auto scene = std::make_unique<Scene>();
  scene->name_ = impl_->buildList[static_cast<size_t>(buildIndex)].name;
  scene->buildIndex_ = buildIndex;
  activeOwned_ = std::move(scene);
  active_ = activeOwned_.get();

  // Copy: a builder may add scenes to the list.
  auto builder = impl_->buildList[static_cast<size_t>(buildIndex)].builder;
  // Between BeginBuild and EndBuild new components are queued instead of awakened, so their Awake
  // runs once the builder has finished.
  BeginBuild();
  if (builder) builder();
  EndBuild();
  // A device's busy indicator belongs to the load it was started for: it goes once the new
  // scene is in place (the game never stops it itself).
  Device::StopBusyIndicator();
}

void World::LoadFirstScene(std::string_view name) {
  // An empty name means index 0, which the range check below rejects when the list is empty.
  int index = name.empty() ? 0 : SceneManager::BuildIndexOf(name);
  if (index < 0 || index >= static_cast<int>(impl_->buildList.size())) {
    if (name.empty()) {
      Log::Error("the build list is empty");
    } else {
      LogUnknown(name);
    }
    return;
  }
  LoadSceneNow(index);
}

}  // namespace engine
