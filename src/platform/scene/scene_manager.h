#pragma once
// Scenes, the build list, and synchronous and background scene loads.

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/scene/game_object.h"

namespace engine {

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

}  // namespace engine
