#pragma once
// The `--autoplay` demo: once the main menu is up it starts level 1 of mode 1 with vehicle 0,
// and whenever the player's vehicle is on a track with an autopilot route, the autopilot
// drives it. Installed as an engine system by the app, which keeps the save file unwritten
// for the run.

#include "platform/scene.h"

class AutoplayDriver final : public engine::EngineSystem {
 public:
  void BeforeUpdate() override;

 private:
  bool levelStarted_ = false;
};
