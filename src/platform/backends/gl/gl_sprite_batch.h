#pragma once
// The streamed quads of particles and the UI: one vertex array whose buffers are refilled by
// each batch, drawn with the sprite program.

#include <epoxy/gl.h>

#include "platform/backends/gl/gl_programs.h"
#include "platform/render_types.h"

namespace engine::gl {

class SpriteBatch {
 public:
  void Init();
  /// Binds the program, the projection and the buffers for vertices of `stride` bytes: a
  /// position of `posComponents` floats, two uv floats, then an RGBA8 colour.
  void Begin(const Programs& programs, const Matrix4x4& proj, GLsizei stride, int posComponents);
  void Release();

 private:
  GLuint vao_ = 0, vbo_ = 0, ibo_ = 0;
};

}  // namespace engine::gl
