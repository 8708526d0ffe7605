#pragma once
// The desktop settings a player sets on the settings pages, kept in the settings store and
// applied the moment they change: the master, music and effects volumes (0-100 under
// "Volume.Master", "Volume.Music", "Volume.Effects") and the window ("Display.Fullscreen",
// "Display.Width", "Display.Height", "Display.Vsync"). The music and sound switches of the
// main settings panel stay as they are and act on top of the volumes.

#include "platform/display.h"

namespace player_settings {

enum class Volume { Master, Music, Effects };

/// 0-100; a missing or damaged value reads as 100.
int GetVolume(Volume which);
/// Clamped to 0-100, saved and applied to the sound engine.
void SetVolume(Volume which, int percent);

/// The saved window mode; missing values come from `fallback` (what the window is now).
engine::DisplayMode SavedDisplay(const engine::DisplayMode& fallback);
/// Saved and asked of the window.
void SetDisplay(const engine::DisplayMode& mode);

/// At start-up: the saved volumes to the sound engine and, when one was saved, the window
/// mode to the window (the command line's choice wins for its run).
void ApplySaved();

}  // namespace player_settings
