#pragma once
// Keeps a garage upgrade button usable only while the shown vehicle's hand upgrade level
// is below four.

#include "platform/scene.h"

class HandButtonChecking : public engine::Component {
 public:
  void Update() override;
};
