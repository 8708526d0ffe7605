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
};

class GLRenderer : public RenderBackend {
 public:
  /// Null when the context lacks what we need; the reason is logged.
  static std::unique_ptr<GLRenderer> Create(const ContextInfo& info);
  virtual void SetDrawableSize(int width, int height) = 0;
  /// True when the last Render drew nothing new (the window need not swap).
  virtual bool LastFrameSkipped() const = 0;
};

}  // namespace engine::gl
