#pragma once
// Base of every screen. A screen may switch forward only to the classes listed in its
// LegalMenus, and remembers the screen that opened it so it can go back.

#include <vector>

#include "menu/game_controller.h"
#include "platform/scene.h"

class IMenuController : public GameController {
 public:
  IMenuController();

  /// The screens this screen may switch forward to; matched by class, not by identity.
  std::vector<engine::Ref<IMenuController>> LegalMenus;

  virtual void setPreviousMenu(engine::Ref<IMenuController> prevMenu);
  virtual engine::Ref<IMenuController> getPreviousMenu();
  /// Shows the screen's object.
  virtual void Activate();
  /// Hides the screen's object.
  virtual void Deactivate();
  virtual void SwitchNextMenu(engine::Ref<IMenuController> nextMenu);
  virtual void SwitchPreviousMenu();
  /// Focus notification; nothing uses it.
  virtual void IsFocus(bool focus);

  /// The base per-frame step: when the back key (Escape, the Android back button, a pad's
  /// Back or B) went down, offers this screen's back step to the menu manager, which runs
  /// the top screen's. A screen with a per-frame step of its own replaces this one and so
  /// ignores the back key.
  void Update() override;
  /// What the back key does on this screen: goes back to the screen that opened it.
  virtual void BackStep();

  /// True when both refer (or referred) to screens of the same class.
  static bool SameClass(const engine::Ref<IMenuController>& a,
                        const engine::Ref<IMenuController>& b);

 private:
  engine::Ref<IMenuController> previousMenu;
};
