#pragma once
// The start-up scene's component: loads the progress record and moves on to "MainMenu",
// asking once more after 2 s of real time in case the first load is slow.

#include "platform/scene.h"

class SplashScript : public engine::Component {
 public:
  void Start() override;

  static constexpr float kFallbackDelay = 2.0f;

 private:
  engine::Routine LoadMainMenuAgain();
};
