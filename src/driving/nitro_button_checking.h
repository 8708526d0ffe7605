#pragma once
// Keeps a garage upgrade button usable only while the shown vehicle's nitro upgrade level
// is below four.

#include "platform/scene.h"

class NitroButtonChecking : public engine::Component {
 public:
  void Update() override;
};
