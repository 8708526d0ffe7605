#pragma once
// The display page of the settings: window or full screen, the window's size (a few common
// sizes, in turn) and vertical sync. Each press is saved and asked of the window at once;
// the page shows what the window is whenever it is shown (F11 switches full screen too).

#include "platform/display.h"
#include "platform/scene.h"
#include "platform/ui.h"

class DisplaySettingsPage : public engine::Component {
 public:
  DisplaySettingsPage();

  engine::Ref<engine::Text> ModeText;   ///< "WINDOW" or "FULL SCREEN"
  engine::Ref<engine::Text> SizeText;   ///< "1280 x 720"
  engine::Ref<engine::Text> VsyncText;  ///< "ON" or "OFF"

  void OnEnable() override;

  void ToggleFullscreen();
  /// The next of the common sizes after the current one (the first after the last).
  void NextWindowSize();
  void ToggleVsync();

  /// The common size after `mode`'s (by area, so an uncommon size goes to the next larger).
  static engine::WindowSize SizeAfter(const engine::DisplayMode& mode);

 private:
  void Change(const engine::DisplayMode& mode);
  void Show(const engine::DisplayMode& mode);
};
