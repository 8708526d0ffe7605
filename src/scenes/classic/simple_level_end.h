#pragma once
// On the simple level scene's bus: the gate tagged "Finish" wins the level, a wall or cone
// tagged "gameover" loses it. Either ends the run once and stops the engine.

#include "platform/physics.h"
#include "platform/scene.h"

namespace scenes::classic {

class SimpleLevelEnd : public engine::Component {
 public:
  void OnTriggerEnter(engine::Collider& other) override;
  void OnCollisionEnter(engine::Collision& collision) override;
  bool ended() const { return ended_; }

 private:
  void End(bool won);
  bool ended_ = false;
};

}  // namespace scenes::classic
