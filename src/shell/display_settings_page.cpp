/*
 * Each button copies the current mode, changes one setting and passes the copy to Change. That
 * stores it through the player settings, then shows the mode read back from the display, not the
 * one asked for.
 */
#include "shell/display_settings_page.h"

#include <string>
#include <vector>

#include "shell/player_settings.h"

DisplaySettingsPage::DisplaySettingsPage() {
  Expose("ToggleFullscreen", &DisplaySettingsPage::ToggleFullscreen);
  Expose("NextWindowSize", &DisplaySettingsPage::NextWindowSize);
  Expose("ToggleVsync", &DisplaySettingsPage::ToggleVsync);
}

void DisplaySettingsPage::OnEnable() { Show(engine::Display::current()); }

void DisplaySettingsPage::ToggleFullscreen() {
  engine::DisplayMode m = engine::Display::current();
  m.fullscreen = !m.fullscreen;
  Change(m);
}

void DisplaySettingsPage::NextWindowSize() {
  engine::DisplayMode m = engine::Display::current();
  engine::WindowSize next = SizeAfter(m);
  m.width = next.width;
  m.height = next.height;
  Change(m);
}

void DisplaySettingsPage::ToggleVsync() {
  engine::DisplayMode m = engine::Display::current();
  m.vsync = !m.vsync;
  Change(m);
}

// Returns the first match, so the next size up is found only if the list runs by rising area, and
// by rising width where areas are equal.
engine::WindowSize DisplaySettingsPage::SizeAfter(const engine::DisplayMode& mode) {
  const std::vector<engine::WindowSize>& sizes = engine::Display::CommonSizes();
  long area = static_cast<long>(mode.width) * mode.height;
  for (const engine::WindowSize& s : sizes) {
    long a = static_cast<long>(s.width) * s.height;
    // A 1000 x 700 window has an area of 700000, so an entry of 1280 x 720 (921600) qualifies.
    if (a > area || (a == area && s.width > mode.width)) return s;
  }
  // Nothing larger is left, so the choice wraps around; front() requires a list with at least one
  // entry.
  return sizes.front();
}

void DisplaySettingsPage::Change(const engine::DisplayMode& mode) {
  player_settings::SetDisplay(mode);
  Show(engine::Display::current());
}

void DisplaySettingsPage::Show(const engine::DisplayMode& m) {
  if (engine::Text* t = ModeText.Get()) t->text = m.fullscreen ? "FULL SCREEN" : "WINDOW";
  if (engine::Text* t = SizeText.Get())
    t->text = std::to_string(m.width) + " x " + std::to_string(m.height);
  if (engine::Text* t = VsyncText.Get()) t->text = m.vsync ? "ON" : "OFF";
}
