/*
 * Keeps the wait for a key in waiting_: BeginRebind stores a button index and asks the input layer
 * for the next key, Update polls for it, and a bound key, Escape or disabling the page ends the
 * wait. Captions are redrawn from the bindings by ShowKeys, never edited as a record of their own.
 */
#include "shell/controls_settings_page.h"

#include <string>

#include "platform/input.h"

namespace {

using key_bindings::Action;
using key_bindings::kSlots;

// An index packs action and slot: with two slots, index 5 is action 2 (5 / 2), slot 1 (5 % 2).
// Callers must pass an index already checked against the range.
Action ActionAt(int index) { return key_bindings::Actions()[static_cast<size_t>(index / kSlots)]; }

std::string KeyCaption(engine::KeyCode key) {
  if (key == engine::KeyCode::None) return "-";
  std::string name(engine::KeyCodeName(key));
  for (char& c : name)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  return name;
}

engine::Text* CaptionOf(engine::Button& button) {
  return button.gameObject().GetComponentInChildren<engine::Text>();
}

}  // namespace

ControlsSettingsPage::ControlsSettingsPage() {
  Expose("BeginRebind", &ControlsSettingsPage::BeginRebind);
  Expose("CancelRebind", &ControlsSettingsPage::CancelRebind);
  Expose("ResetDefaults", &ControlsSettingsPage::ResetDefaults);
}

void ControlsSettingsPage::OnEnable() {
  waiting_ = -1;
  ShowKeys();
  SetStatus(kIdleText);
}

void ControlsSettingsPage::OnDisable() { CancelRebind(); }

void ControlsSettingsPage::Update() {
  if (waiting_ < 0) return;
  engine::KeyCode key = engine::Input::TakeCapturedKey();
  if (key == engine::KeyCode::None) return;
  if (key == engine::KeyCode::Escape) {
    CancelRebind();
    return;
  }
  if (!key_bindings::IsBindable(key)) {
    SetStatus(KeyCaption(key) + " IS TAKEN BY THE GAME: PRESS ANOTHER KEY");
    // The refused key has used up the request, so another is made; waiting_ stays set and the same
    // button goes on waiting.
    engine::Input::CaptureNextKey();
    return;
  }
  key_bindings::Bind(ActionAt(waiting_), waiting_ % kSlots, key);
  waiting_ = -1;
  ShowKeys();
  SetStatus(kIdleText);
}

void ControlsSettingsPage::BeginRebind(int index) {
  int count = static_cast<int>(key_bindings::Actions().size()) * kSlots;
  // KeyButtons may hold fewer entries than there are bindings, so both limits are checked.
  if (index < 0 || index >= count || index >= static_cast<int>(KeyButtons.size())) return;
  waiting_ = index;
  engine::Input::CaptureNextKey();
  // Redraws every caption first, so a button left at "..." by an unfinished wait gets its key
  // back.
  ShowKeys();
  if (engine::Button* b = KeyButtons[static_cast<size_t>(index)].Get())
    if (engine::Text* t = CaptionOf(*b)) t->text = "...";
  SetStatus("PRESS A KEY FOR " + std::string(key_bindings::ActionCaption(ActionAt(index))) +
            "   (ESC CANCELS)");
}

void ControlsSettingsPage::CancelRebind() {
  if (waiting_ < 0) return;
  waiting_ = -1;
  // Withdraws the request, or the next key press would still be captured with no button waiting
  // for it.
  engine::Input::CaptureNextKey(false);
  ShowKeys();
  SetStatus(kIdleText);
}

void ControlsSettingsPage::ResetDefaults() {
  CancelRebind();
  key_bindings::ResetToDefaults();
  ShowKeys();
}

void ControlsSettingsPage::ShowKeys() {
  int count = static_cast<int>(key_bindings::Actions().size()) * kSlots;
  for (int i = 0; i < count && i < static_cast<int>(KeyButtons.size()); ++i) {
    engine::Button* b = KeyButtons[static_cast<size_t>(i)].Get();
    if (!b) continue;
    if (engine::Text* t = CaptionOf(*b))
      t->text = KeyCaption(key_bindings::Key(ActionAt(i), i % kSlots));
  }
}

void ControlsSettingsPage::SetStatus(const std::string& text) {
  if (engine::Text* t = StatusText.Get()) t->text = text;
}
