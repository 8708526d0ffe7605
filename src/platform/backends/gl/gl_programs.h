#pragma once
// The shader programs every pass draws with, compiled and linked once at start-up.

#include <epoxy/gl.h>

namespace engine::gl {

struct LitUniforms {
  GLint viewProj, uvScale, color, emission, tex, toLight, lightColor, ambient, camPos, camForward,
      fog, fogColor, unlit;
};

/// One lit program: the textured variant samples its material's texture, the plain one does not.
struct LitProgram {
  GLuint id = 0;
  LitUniforms u{};
  bool Build(const char* version, bool textured);
};

struct Programs {
  LitProgram lit[2];  ///< [0] plain, [1] textured
  GLuint sky = 0;
  GLuint sprite = 0;  ///< particles and UI: a vertex colour times one texture

  /// False when a shader fails to compile or link (the log says why).
  bool Build(bool gles);
  void Release();
};

}  // namespace engine::gl
