#pragma once
// The desktop window that owns the GL context and the renderer drawing into it.

#include <memory>
#include <string>

#include "platform/render_types.h"

namespace engine {

/// A window with a GL context, on the desktop only.
struct WindowOptions {
  int width = 1280;
  int height = 720;
  bool fullscreen = false;
  bool vsync = true;
  bool gles = false;  ///< an OpenGL ES 3.0 context (as the Android build uses)
  /// Present only the changed part of the window where the window system allows it; off,
  /// every drawn frame swaps the whole window.
  bool presentBoxes = true;
  std::string title = "Gearline";
};

class DesktopWindow {
 public:
  virtual ~DesktopWindow() = default;
  /// Opens the window and its renderer; null with `error` filled when there is no display.
  static std::unique_ptr<DesktopWindow> Open(const WindowOptions& options, std::string* error);
  /// False when the environment names no display at all (no X, no Wayland, no SDL driver).
  static bool DisplayConfigured();
  /// Driver defaults set in the environment; call before any other thread starts.
  static void PrepareProcess();

  struct Events {
    bool quit = false;
    bool exposed = false;
    bool resized = false;
  };
  /// Feeds input, tracks focus and size; call once per frame before Input::BeginFrame.
  virtual Events PumpEvents() = 0;
  /// Waits at most `seconds` (whole milliseconds of them) for a key, a button or a finger to
  /// go down or up, or for the window to be closed; true when one did. Whatever comes
  /// meanwhile is taken in as PumpEvents would, for the next frame.
  virtual bool WaitForInput(double seconds) = 0;
  virtual RenderBackend& Renderer() = 0;
  virtual void Present() = 0;
  virtual void SetFullscreen(bool on) = 0;
  /// The window's size when not full screen (in window units).
  virtual void SetWindowSize(int width, int height) = 0;
  /// Waits for the display's refresh on each swap where the driver allows it.
  virtual void SetVsync(bool on) = 0;
  virtual bool fullscreen() const = 0;
  virtual bool focused() const = 0;
  virtual bool visible() const = 0;
  virtual bool vsync() const = 0;
  /// True when presents copy only the changed box of a back buffer that is never swapped.
  virtual bool presentsBoxes() const = 0;
  virtual int width() const = 0;
  virtual int height() const = 0;
  virtual void SetTitle(const std::string& title) = 0;
  /// Size, GL renderer and notes from opening (logged by the caller: Open may run beside
  /// other start-up work and does not log itself).
  virtual std::string Description() const = 0;
};

}  // namespace engine
