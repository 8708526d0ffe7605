/*
 * Shows and hides a screen through its scene object and passes switch requests to the MenuManager,
 * so a screen does not decide by itself what is on top. Update offers the screen to the manager's
 * back-key router; when the back step runs, BackStep asks the manager to return to the previous
 * screen. With no manager, switches and back presses do nothing.
 */
#include "menu/i_menu_controller.h"

#include <typeinfo>

#include "menu/menu_manager.h"
#include "platform/input.h"

IMenuController::IMenuController() {
  Expose("Activate", &IMenuController::Activate);
  Expose("Deactivate", &IMenuController::Deactivate);
  Expose("SwitchPreviousMenu", &IMenuController::SwitchPreviousMenu);
}

void IMenuController::setPreviousMenu(engine::Ref<IMenuController> prevMenu) {
  previousMenu = prevMenu;
}

engine::Ref<IMenuController> IMenuController::getPreviousMenu() { return previousMenu; }

void IMenuController::Activate() { gameObject().SetActive(true); }

void IMenuController::Deactivate() { gameObject().SetActive(false); }

void IMenuController::SwitchNextMenu(engine::Ref<IMenuController> nextMenu) {
  if (MenuManager* manager = MenuManager::Instance()) manager->SwitchNextMenu(this, nextMenu);
}

void IMenuController::SwitchPreviousMenu() {
  if (MenuManager* manager = MenuManager::Instance()) manager->SwitchPreviousMenu(this);
}

void IMenuController::IsFocus(bool) {}

void IMenuController::Update() {
  using engine::Input;
  if (!Input::GetBackKeyDown() && !Input::GetGamepadButtonDown(engine::GamepadButton::East)) return;
  // This only makes an offer: several screens may update in one frame, and the manager chooses
  // afterwards in LateUpdate.
  if (MenuManager* manager = MenuManager::Instance()) manager->backKeys().OfferScreen(*this);
}

void IMenuController::BackStep() { SwitchPreviousMenu(); }

bool IMenuController::SameClass(const engine::Ref<IMenuController>& a,
                                const engine::Ref<IMenuController>& b) {
  return a.SameClassAs(b);
}
