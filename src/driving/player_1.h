#pragma once
// Marks the hazards the vehicle drives into with a material of its own, and vibrates.

#include "platform/physics.h"
#include "platform/render.h"
#include "platform/scene.h"

class Player_1 : public engine::Component {
 public:
  Player_1();

  engine::MaterialRef new_mat;

  void OnTriggerEnter(engine::Collider& other) override;
  void Hand();
  /// Kept for the scenes that call it; does nothing.
  void ResetMaterial();
};
