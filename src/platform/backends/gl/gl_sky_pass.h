#pragma once
// The sky gradient, drawn after a camera's opaque objects where nothing covers it.

#include <epoxy/gl.h>

#include "platform/backends/gl/gl_draw_context.h"

namespace engine::gl {

class SkyPass {
 public:
  void Init();
  /// Fills what the depth buffer left at the far plane with the pass's sky.
  void Draw(const CameraPass& pass, DrawContext& ctx);
  void Release();

 private:
  GLuint emptyVao_ = 0;  ///< the triangle is made in the vertex shader
};

}  // namespace engine::gl
