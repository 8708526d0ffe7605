/*
 * Offers its button when a key goes down instead of pressing it, leaving the choice among the
 * frame's offers to the router.
 */
#include "menu/back_key_button.h"

#include "menu/menu_manager.h"
#include "platform/ui.h"

bool BackKeyButton::Armed() const {
  auto* button = gameObject().GetComponent<engine::Button>();
  if (!button || !button->IsInteractable() || !gameObject().activeInHierarchy()) return false;
  if (!screen) return true;
  MenuManager* menus = MenuManager::Instance();
  // Without a menu manager no screen counts as on top, so a button tied to a screen stays unarmed.
  return menus && menus->TopStack == screen;
}

void BackKeyButton::Update() {
  using engine::Input;
  if (!Input::GetBackKeyDown() && !Input::GetGamepadButtonDown(padButton)) return;
  if (!Armed()) return;
  if (MenuManager* menus = MenuManager::Instance()) menus->backKeys().OfferButton(*this);
}
