#include "menu/back_key_button.h"

#include "menu/menu_manager.h"
#include "platform/clock.h"
#include "platform/ui.h"

bool BackKeyButton::Armed() const {
  auto* button = gameObject().GetComponent<engine::Button>();
  if (!button || !button->IsInteractable() || !gameObject().activeInHierarchy()) return false;
  if (!screen) return true;
  MenuManager* menus = MenuManager::Instance();
  return menus && menus->TopStack == screen;
}

void BackKeyButton::Update() {
  using engine::Input;
  if (!Input::GetKeyDown(engine::KeyCode::Escape) && !Input::GetGamepadButtonDown(padButton))
    return;
  if (!Armed()) return;
  // One press per key stroke: the button's switch may show the screen whose own button
  // would otherwise take the same stroke later in this frame.
  static long lastPressFrame = -1;
  if (lastPressFrame == engine::Time::frameCount) return;
  lastPressFrame = engine::Time::frameCount;
  gameObject().GetComponent<engine::Button>()->Press();
}
