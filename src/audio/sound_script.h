#pragma once
// Sets the volume of its object's own sound source to the sound volume when it first runs.

#include "platform/scene.h"

class SOUNDScript : public engine::Component {
 public:
  void Start() override;
};
