#include "platform/backends/sdl/sdl_box_present.h"

#if !defined(__EMSCRIPTEN__) && __has_include(<epoxy/glx.h>) && __has_include(<SDL_syswm.h>)
#define GEARLINE_GLX_BOXES 1
#include <SDL_syswm.h>
#include <epoxy/glx.h>
#endif

namespace engine {

#ifdef GEARLINE_GLX_BOXES

bool BoxPresenter::Open(SDL_Window* window) {
  display_ = nullptr;
  SDL_SysWMinfo wm;
  SDL_VERSION(&wm.version);
  if (!SDL_GetWindowWMInfo(window, &wm) || wm.subsystem != SDL_SYSWM_X11) return false;
  // An EGL context on X11 has no GLX drawable to copy from.
  if (!glXGetCurrentContext()) return false;
  Display* display = wm.info.x11.display;
  int screen = DefaultScreen(display);
  if (!epoxy_has_glx_extension(display, screen, "GLX_MESA_copy_sub_buffer") ||
      !epoxy_has_glx_extension(display, screen, "GLX_MESA_query_renderer"))
    return false;
  // On a GPU the swap is a cheap flip that keeps the vertical sync: keep swapping there.
  unsigned int accelerated = 1;
  if (!glXQueryCurrentRendererIntegerMESA(GLX_RENDERER_ACCELERATED_MESA, &accelerated) ||
      accelerated)
    return false;
  display_ = display;
  drawable_ = wm.info.x11.window;
  return true;
}

void BoxPresenter::Present(int x, int y, int w, int h) const {
  if (!display_ || w <= 0 || h <= 0) return;
  glXCopySubBufferMESA(static_cast<Display*>(display_), drawable_, x, y, w, h);
}

#else

bool BoxPresenter::Open(SDL_Window*) { return false; }
void BoxPresenter::Present(int, int, int, int) const {}

#endif

}  // namespace engine
