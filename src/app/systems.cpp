// The platform systems every session runs, in the order they take part in the frame.

#include "app/game_session.h"
#include "platform/audio.h"
#include "platform/physics.h"

namespace app {

void InstallSystems(engine::World& world, const Options& options) {
  (void)options;
  world.AddSystem<engine::PhysicsSystem>();
  world.AddSystem<engine::AudioSystem>();
}

}  // namespace app
