#pragma once
// The level select of the simple scene set: levels 0 to "OL" are open (their lock icons
// hidden); a level button stores its index under "LS" and loads the level scene, build
// index 1 of the simple set's build list.

#include <vector>

#include "platform/scene.h"

class LevelLoad : public engine::Component {
 public:
  LevelLoad();

  /// One lock icon per level.
  std::vector<engine::Ref<engine::GameObject>> locks;

  static constexpr int kLevelSceneIndex = 1;

  void Start() override;
  void LevelSelection(int id);
};
