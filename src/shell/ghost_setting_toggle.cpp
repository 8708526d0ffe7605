/*
 * Flips the ghost choice on a press and shows the value read back, as it also does on being
 * enabled.
 */
#include "shell/ghost_setting_toggle.h"

#include "driving/ghost.h"

GhostSettingToggle::GhostSettingToggle() { Expose("Toggle", &GhostSettingToggle::Toggle); }

void GhostSettingToggle::OnEnable() { Show(); }

void GhostSettingToggle::Toggle() {
  Ghost::SetShown(!Ghost::Shown());
  Show();
}

void GhostSettingToggle::Show() {
  if (engine::Text* t = StateText.Get()) t->text = Ghost::Shown() ? "ON" : "OFF";
}
