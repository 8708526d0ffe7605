#pragma once
// Keeps a garage upgrade button usable only while the shown vehicle's speed upgrade level
// is below four.

#include "platform/scene.h"

class SpeedButtonChecking : public engine::Component {
 public:
  void Update() override;
};
