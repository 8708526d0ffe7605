#include "scenes/main_menu_scene.h"

#include "platform/scene.h"

namespace scenes {

void BuildMainMenuScene() { engine::CreateGameObject("MainMenu"); }

}  // namespace scenes
