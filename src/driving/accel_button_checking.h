#pragma once
// Keeps a garage upgrade button usable only while the shown vehicle's accel upgrade level
// is below four.

#include "platform/scene.h"

class AccelButtonChecking : public engine::Component {
 public:
  void Update() override;
};
