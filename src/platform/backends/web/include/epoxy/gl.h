#pragma once
// The web build's stand-in for the desktop's GL loader: WebGL 2 is OpenGL ES 3.0, whose
// functions emscripten links directly, so the GL backend's sources compile unchanged.

#include <GLES3/gl3.h>
