#pragma once
// The `--autoplay` demo: once the main menu is up it starts level 1 of mode 1 with vehicle 0,
// and whenever the player's vehicle is on a track with an autopilot route, the autopilot
// drives it. Once that level is over (finished or failed) its result screen stays up a few
// seconds and the demo asks the game to quit. Installed as an engine system by the app, which
// keeps the save file unwritten for the run.

#include "platform/scene.h"

class AutoplayDriver final : public engine::EngineSystem {
 public:
  void BeforeUpdate() override;

  /// Real seconds the result screen is shown before the demo ends: the star reveal included.
  static constexpr float kResultShownFor = 6.0f;

 private:
  void HandTheVehicleToTheAutopilot();
  /// Counts real time from the end of the demo's run and quits once the result was shown.
  void EndOnceTheLevelIsDone();

  bool levelStarted_ = false;
  bool levelDone_ = false;
  float sinceDone_ = 0.0f;
};
