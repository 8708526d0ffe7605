#pragma once
// Colours the hazards it touches and logs its contacts; it has no say in the run.

#include "platform/physics.h"
#include "platform/render.h"
#include "platform/scene.h"

class Trigger_Script : public engine::Component {
 public:
  bool triger = false;
  engine::MaterialRef myMat;  ///< not used

  void OnCollisionEnter(engine::Collision& collision) override;
  void OnTriggerEnter(engine::Collider& other) override;
  /// Sets `triger` after half a second of game time; nothing starts it.
  engine::Routine FadeOut();
};
