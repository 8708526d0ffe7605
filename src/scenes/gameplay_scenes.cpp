#include "scenes/gameplay_scenes.h"

#include "platform/scene.h"

namespace scenes {

void BuildGamePlay01() { engine::CreateGameObject("GamePlay01"); }
void BuildGamePlay02() { engine::CreateGameObject("GamePlay02"); }
void BuildFreeRoam() { engine::CreateGameObject("FreeRoam"); }

}  // namespace scenes
