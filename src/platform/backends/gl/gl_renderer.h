#pragma once
// The OpenGL 3.3 core renderer (shaders kept GLES 3.0 compatible: only the version line
// differs). Created once a context is current on this thread.

#include <memory>

#include "platform/backends/gl/gl_procedural_textures.h"
#include "platform/render_types.h"

namespace engine::gl {

struct ContextInfo {
  bool gles = false;
  int drawableWidth = 0;
  int drawableHeight = 0;
  /// The window presents by copying boxes out of its back buffer and never swaps it, so the
  /// back buffer still shows the last picture when a frame starts: a partial frame need copy
  /// only its box into it.
  bool keptBackBuffer = false;
};

/// A box of the window in pixels, origin bottom-left.
struct WindowBox {
  int x = 0, y = 0, width = 0, height = 0;
};

class GLRenderer : public RenderBackend {
 public:
  /// Null when the context lacks what we need; the reason is logged.
  static std::unique_ptr<GLRenderer> Create(const ContextInfo& info);
  virtual void SetDrawableSize(int width, int height) = 0;
  /// True when the last Render drew nothing new (the window need not swap).
  virtual bool LastFrameSkipped() const = 0;
  /// The part of the window the last drawn frame changed (all of it unless that frame was a
  /// partial redraw); empty when it changed nothing.
  virtual WindowBox ChangedBox() const = 0;
};

}  // namespace engine::gl
