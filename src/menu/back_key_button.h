#pragma once
// The desktop's back key for screens whose back step is an on-screen button: Escape (and a
// gamepad button) presses the button on this object while the button can be pressed and its
// screen is on top of the menu stack, so the key does exactly what the button does. The
// button offers itself to the menu manager's back-key owner, which presses one per stroke.

#include "menu/i_menu_controller.h"
#include "platform/input.h"
#include "platform/scene.h"

class BackKeyButton : public engine::Component {
 public:
  /// The screen that must be on top; empty: the button acts whenever it is shown.
  engine::Ref<IMenuController> screen;
  engine::GamepadButton padButton = engine::GamepadButton::East;

  /// Offers the button when its key went down and it could be pressed.
  void Update() override;
  /// Whether the key would press the button now.
  bool Armed() const;
};
