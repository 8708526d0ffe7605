#pragma once
// The level scene of the simple set shows the one level object that "LS" names.

#include <vector>

#include "platform/scene.h"

class Level : public engine::Component {
 public:
  /// One object per level, all hidden in the scene.
  std::vector<engine::Ref<engine::GameObject>> levels;

  void Start() override;
};
