#pragma once
// The `--autoplay` demo: whenever the player's vehicle is on a track with an autopilot route,
// the autopilot drives it. Installed as an engine system by the app.

#include "platform/scene.h"

class AutoplayDriver final : public engine::EngineSystem {
 public:
  void BeforeUpdate() override;
};
