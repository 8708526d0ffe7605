#pragma once
// Free roam: shows the chosen vehicle where the scene placed it, reveals the controls and
// runs the elapsed clock. No finish, no failure, no reward.

#include <vector>

#include "platform/clock.h"
#include "platform/scene.h"

class HUDMenuController;

class freemodeController : public engine::Component {
 public:
  std::vector<engine::Ref<engine::GameObject>> Cars;
  float totalGameTime = 0.0f;    ///< not used
  float currentGameTime = 0.0f;  ///< not used
  int mints = 0;
  int sec = 0;
  bool isTimerRunning = true;
  engine::TickTimer timer;
  engine::Ref<HUDMenuController> hudmenuController;
  engine::Ref<engine::GameObject> CarControlsHUD;

  void Start() override;
  void Update() override;

 private:
  engine::Routine CanvasEnable_Delay();
};
