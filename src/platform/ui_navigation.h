#pragma once
// Keyboard and gamepad navigation between buttons: the arrow keys, the d-pad and the left
// stick move a selection to the nearest button in that direction, Return and the pad's
// South button press it; a selected slider takes Left and Right as steps of its value. Escape is
// left alone: it stays the back key.
//
// Navigation is opt-in: it only acts on screens that carry a KeyboardNavigation component,
// and only while no player vehicle drives (the arrows and the South button steer and
// accelerate it), so a menu shown over a running race never takes the car's keys; with the
// game clock stopped (the pause screen) or the vehicle's engine off (a finished or wrecked
// run under its result screen) the vehicle takes no keys and navigation may act.
// Moving or pressing the mouse, or touching the screen, puts the selection away; the next
// arrow starts from the button under the mouse, if any.

#include <vector>

#include "platform/ui.h"

namespace engine {

/// Marks a screen (any object under a canvas) whose buttons navigation moves between. When
/// several are shown, the one drawn on top (a popup over its screen) has the keys.
class KeyboardNavigation final : public Component {
 public:
  /// Where the selection starts on this screen: the first of these that can be selected
  /// (a screen whose first button depends on what it shows lists each); none: its top-left
  /// button in view.
  std::vector<Ref<Button>> firstSelected;

  void OnEnable() override;
  void OnDisable() override;
  ~KeyboardNavigation() override;
};

class UINavigation {
 public:
  /// The selected button, or null.
  static Button* selected();
  /// Selects `button` (null clears) and scrolls every scroll view above it to show it.
  static void Select(Button* button);
  static void Clear() { Select(nullptr); }

  /// The screen that has the keys now, or null (none shown, or a vehicle drives).
  static KeyboardNavigation* ActiveRoot();
  /// The buttons a selection may move to on `root`: active, interactable, taking pointers,
  /// and in view or inside a scroll view that can bring them into view.
  static std::vector<Button*> Candidates(const KeyboardNavigation& root);
  /// The nearest of `candidates` from `from` towards `direction` (a unit axis), preferring
  /// those within about 60 degrees of it; null when none lies that way.
  static Button* FindInDirection(const Button& from, Vector2 direction,
                                 const std::vector<Button*>& candidates);

  /// One frame of navigation (the UISystem calls it after the pointers).
  static void Step();
  /// Forgets the selection and the key repeat (scene unloads, tests).
  static void Reset();
};

/// Whether `a` is drawn over `b`: a later canvas in draw order, or later in the same
/// canvas's tree. An object under no shown canvas lies under every other.
bool DrawnOver(const GameObject& a, const GameObject& b);

/// The frame drawn around a selected button.
void AddSelectionFrame(const Button& button, const ScreenPlacement& place, UIDrawList& out);

}  // namespace engine
