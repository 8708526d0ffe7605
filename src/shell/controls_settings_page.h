#pragma once
// The controls page of the settings: two key buttons per driving action. Pressing one waits
// for the next key, which becomes that action's key (Escape cancels the wait; a key the game
// keeps for itself is refused and the wait goes on). "RESET TO DEFAULTS" puts every key back.

#include <vector>

#include "driving/key_bindings.h"
#include "platform/scene.h"
#include "platform/ui.h"

class ControlsSettingsPage : public engine::Component {
 public:
  ControlsSettingsPage();

  /// One per action and slot, in key_bindings::Actions() order: action * 2 + slot.
  std::vector<engine::Ref<engine::Button>> KeyButtons;
  engine::Ref<engine::Text> StatusText;  ///< what the page waits for, or how to use it

  void OnEnable() override;
  void OnDisable() override;
  void Update() override;

  /// Waits for a key for the button at `index` (out of range: nothing happens).
  void BeginRebind(int index);
  void CancelRebind();
  void ResetDefaults();
  /// The index waiting for a key, or -1.
  int waiting() const { return waiting_; }

  static constexpr const char* kIdleText = "SELECT A KEY TO CHANGE IT";

 private:
  void ShowKeys();
  void SetStatus(const std::string& text);
  int waiting_ = -1;
};
