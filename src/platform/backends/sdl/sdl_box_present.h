#pragma once
// Presenting only the part of the window a frame changed. Where the window system can copy a
// box of the back buffer onto the window without swapping, the back buffer is never swapped:
// it keeps the whole picture from frame to frame, the renderer draws just the box of what
// moved into it, and only that box is copied out. Used on software-rendered X11 GL, where a
// swap is itself a full-window copy by the CPU and there is no vertical sync to keep.

#include <SDL.h>

namespace engine {

class BoxPresenter {
 public:
  /// Call with the window's GL context current. True when boxes can be presented; otherwise
  /// the window swaps as usual.
  bool Open(SDL_Window* window);
  bool active() const { return display_ != nullptr; }
  /// Copies the box (window pixels, origin bottom-left) of the back buffer onto the window.
  void Present(int x, int y, int w, int h) const;

 private:
  void* display_ = nullptr;
  // Unread where the window system offers no box copies (the browser build).
  [[maybe_unused]] unsigned long drawable_ = 0;
};

}  // namespace engine
