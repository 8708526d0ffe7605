#pragma once
// Shows `Loading` only while "MainMenu" is the active scene, checked every frame.

#include <string>

#include "platform/scene.h"

class LoadingDisabler : public engine::Component {
 public:
  engine::Ref<engine::GameObject> Loading;

  void Update() override;

 private:
  std::string sceneName;
};
