#pragma once

class HUDMenuController;
class MenuManager;

namespace engine {
class Transform;
}

namespace scenes {

/// The free-time offer of a level scene, hidden, under the HUD's canvas: the coin balance,
/// the watch-video and skip buttons. The HUD opens it over itself: it is a sub-menu of the
/// scene's menu coordinator and of the persistent one.
void BuildFreeTimeScreen(engine::Transform& canvas, HUDMenuController& hud, MenuManager* local);

}  // namespace scenes
