#pragma once
// A real GL window for the tests that draw: Mesa's software renderer, on the X server when
// there is one and otherwise through SDL's offscreen driver over EGL.

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>

#include "platform/render.h"

namespace test_support {

inline std::unique_ptr<engine::DesktopWindow> OpenTestWindow(int w, int h, bool gles = false,
                                                             bool presentBoxes = true) {
  if (!std::getenv("DISPLAY")) setenv("SDL_VIDEODRIVER", "offscreen", 1);
  engine::WindowOptions o;
  o.gles = gles;
  o.presentBoxes = presentBoxes;
  o.width = w;
  o.height = h;
  o.vsync = false;
  std::string error;
  auto win = engine::DesktopWindow::Open(o, &error);
  if (!win) ADD_FAILURE() << "no GL window: " << error;
  return win;
}

}  // namespace test_support
