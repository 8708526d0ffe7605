#pragma once
// What the game asks of the desktop window: full screen or a window of a given size, and
// vertical sync. The game records a request; the desktop loop applies it to its window at
// the next frame and reports what the window became. Headless there is no window: the
// request is kept as it was made, so tests can read it.

#include <optional>
#include <vector>

namespace engine {

struct DisplayMode {
  bool fullscreen = false;
  int width = 1280;  ///< the window's size when not full screen
  int height = 720;
  bool vsync = true;
  bool operator==(const DisplayMode&) const = default;
};

struct WindowSize {
  int width;
  int height;
};

class Display {
 public:
  /// The window sizes the game offers, smallest first.
  static const std::vector<WindowSize>& CommonSizes();

  /// The player chose this mode: applied at the next frame.
  static void Request(const DisplayMode& mode);
  /// The mode saved from an earlier run. Dropped when the command line named the window
  /// (`--window`, `--fullscreen`): the command line wins for that run.
  static void RequestSaved(const DisplayMode& mode);
  /// The command line named the window for this run.
  static void SetCommandLineChoice(bool named);
  /// The request not yet applied, taken once (the desktop loop).
  static std::optional<DisplayMode> TakeRequest();
  /// Every request made since the engine started, last last (tests).
  static const std::vector<DisplayMode>& Requests();

  /// What the window is now (the desktop loop reports it; headless: the last request).
  static DisplayMode current();
  static void SetCurrent(const DisplayMode& mode);

  /// No request, no command-line choice, the default mode (a fresh engine).
  static void Reset();
};

}  // namespace engine
