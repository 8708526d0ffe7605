// The platform systems every session runs, in the order they take part in the frame.

#include "app/game_session.h"

namespace app {

void InstallSystems(engine::World& world, const Options& options) {
  (void)world;
  (void)options;
}

}  // namespace app
