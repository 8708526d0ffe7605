#include "scenes/startup_scene.h"

#include "platform/scene.h"

namespace scenes {

void BuildStartupScene() { engine::CreateGameObject("Startup"); }

}  // namespace scenes
