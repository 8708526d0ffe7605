/*
 * Keeps the player's volume and window choices as integers in the preference store and passes them
 * on to the sound engine and the window. Setters store first and then apply. Reads accept entries
 * of the wrong type or out of range and replace or clamp them, and ApplySaved runs the same read
 * and apply steps over what the store already holds.
 */
#include "shell/player_settings.h"

#include <algorithm>

#include "platform/audio.h"
#include "platform/prefs_store.h"

namespace player_settings {
namespace {

using engine::PrefsStore;

constexpr const char* kFullscreen = "Display.Fullscreen";
constexpr const char* kWidth = "Display.Width";
constexpr const char* kHeight = "Display.Height";
constexpr const char* kVsync = "Display.Vsync";

const char* StoreKey(Volume which) {
  switch (which) {
    case Volume::Music:
      return "Volume.Music";
    case Volume::Effects:
      return "Volume.Effects";
    default:
      return "Volume.Master";
  }
}

void ApplyVolume(Volume which, int percent) {
  float gain = static_cast<float>(percent) / 100.0f;
  switch (which) {
    case Volume::Music:
      engine::Audio::SetGroupVolume(engine::AudioGroup::Music, gain);
      break;
    case Volume::Effects:
      engine::Audio::SetGroupVolume(engine::AudioGroup::Effects, gain);
      break;
    default:
      engine::Audio::SetVolume(gain);
      break;
  }
}

// A stored size outside what a window can be is not used.
bool SaneSide(int v) { return v >= 320 && v <= 16384; }

}  // namespace

int GetVolume(Volume which) {
  // The type is checked before the range: a value stored as anything but an int counts as 100,
  // while a stored int of 250 passes and is then clamped to 100.
  if (PrefsStore::TypeOf(StoreKey(which)) != PrefsStore::Type::Int) return 100;
  return std::clamp(PrefsStore::GetInt(StoreKey(which), 100), 0, 100);
}

void SetVolume(Volume which, int percent) {
  percent = std::clamp(percent, 0, 100);
  PrefsStore::SetInt(StoreKey(which), percent);
  ApplyVolume(which, percent);
}

engine::DisplayMode SavedDisplay(const engine::DisplayMode& fallback) {
  engine::DisplayMode m = fallback;
  if (PrefsStore::TypeOf(kFullscreen) == PrefsStore::Type::Int)
    m.fullscreen = PrefsStore::GetInt(kFullscreen) != 0;
  if (PrefsStore::TypeOf(kVsync) == PrefsStore::Type::Int)
    m.vsync = PrefsStore::GetInt(kVsync) != 0;
  // Width and height count only as a pair. With 1920 stored and no height, the -1 fails SaneSide
  // and both sides stay those of the fallback, so no half-saved size is built.
  int w = PrefsStore::GetInt(kWidth, -1), h = PrefsStore::GetInt(kHeight, -1);
  if (SaneSide(w) && SaneSide(h)) {
    m.width = w;
    m.height = h;
  }
  return m;
}

void SetDisplay(const engine::DisplayMode& mode) {
  PrefsStore::SetInt(kFullscreen, mode.fullscreen ? 1 : 0);
  PrefsStore::SetInt(kWidth, mode.width);
  PrefsStore::SetInt(kHeight, mode.height);
  PrefsStore::SetInt(kVsync, mode.vsync ? 1 : 0);
  engine::Display::Request(mode);
}

void ApplySaved() {
  for (Volume v : {Volume::Master, Volume::Music, Volume::Effects}) ApplyVolume(v, GetVolume(v));
  // One stored key is enough to ask for a mode; with none, the window is left alone.
  bool saved = false;
  for (const char* key : {kFullscreen, kWidth, kHeight, kVsync})
    saved = saved || PrefsStore::HasKey(key);
  if (saved) engine::Display::RequestSaved(SavedDisplay(engine::Display::current()));
}

}  // namespace player_settings
