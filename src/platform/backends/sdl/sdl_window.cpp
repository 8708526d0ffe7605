// The desktop window: SDL2 video, a GL 3.3 core context, input events and the device
// services that need the desktop (system opener, screen saver, rumble).

#include <SDL.h>
#include <epoxy/gl.h>
#ifdef __EMSCRIPTEN__
#include <emscripten.h>
#endif
#include <spawn.h>
#include <sys/wait.h>

#include <algorithm>
#include <map>
#include <string>
#include <thread>

#include "platform/backends/gl/gl_renderer.h"
#include "platform/backends/sdl/sdl_box_present.h"
#include "platform/desktop_window.h"
#include "platform/device.h"
#include "platform/input.h"
#include "platform/log.h"

// posix_spawnp takes the child's environment explicitly; OpenURL passes this one on.
extern char** environ;

namespace engine {
namespace {

// Letters, digits and function keys map by offset, which needs KeyCode to list each run without
// gaps in SDL's order: SDLK_c is A + 2. Keys are taken by their symbol in the user's layout, not
// by position, and an unlisted key gives KeyCode::None.
KeyCode MapKey(SDL_Keycode k) {
  if (k >= SDLK_a && k <= SDLK_z)
    return static_cast<KeyCode>(static_cast<int>(KeyCode::A) + (k - SDLK_a));
  if (k >= SDLK_0 && k <= SDLK_9)
    return static_cast<KeyCode>(static_cast<int>(KeyCode::Alpha0) + (k - SDLK_0));
  if (k >= SDLK_F1 && k <= SDLK_F12)
    return static_cast<KeyCode>(static_cast<int>(KeyCode::F1) + (k - SDLK_F1));
  switch (k) {
    case SDLK_ESCAPE:
    case SDLK_AC_BACK:
      return KeyCode::Escape;
    case SDLK_SPACE:
      return KeyCode::Space;
    case SDLK_RETURN:
    case SDLK_KP_ENTER:
      return KeyCode::Return;
    case SDLK_BACKSPACE:
      return KeyCode::Backspace;
    case SDLK_TAB:
      return KeyCode::Tab;
    case SDLK_UP:
      return KeyCode::Up;
    case SDLK_DOWN:
      return KeyCode::Down;
    case SDLK_LEFT:
      return KeyCode::Left;
    case SDLK_RIGHT:
      return KeyCode::Right;
    case SDLK_LSHIFT:
      return KeyCode::LeftShift;
    case SDLK_RSHIFT:
      return KeyCode::RightShift;
    case SDLK_LCTRL:
      return KeyCode::LeftControl;
    case SDLK_RCTRL:
      return KeyCode::RightControl;
    case SDLK_LALT:
      return KeyCode::LeftAlt;
    case SDLK_RALT:
      return KeyCode::RightAlt;
    default:
      return KeyCode::None;
  }
}

// Face buttons are named by position, so A is South. `ok` is the only sign of an unknown button,
// because the value returned then is also a valid one; callers must test it first.
GamepadButton MapPadButton(Uint8 b, bool* ok) {
  *ok = true;
  switch (b) {
    case SDL_CONTROLLER_BUTTON_A:
      return GamepadButton::South;
    case SDL_CONTROLLER_BUTTON_B:
      return GamepadButton::East;
    case SDL_CONTROLLER_BUTTON_X:
      return GamepadButton::West;
    case SDL_CONTROLLER_BUTTON_Y:
      return GamepadButton::North;
    case SDL_CONTROLLER_BUTTON_BACK:
      return GamepadButton::Back;
    case SDL_CONTROLLER_BUTTON_START:
      return GamepadButton::Start;
    case SDL_CONTROLLER_BUTTON_GUIDE:
      return GamepadButton::Guide;
    case SDL_CONTROLLER_BUTTON_LEFTSTICK:
      return GamepadButton::LeftStick;
    case SDL_CONTROLLER_BUTTON_RIGHTSTICK:
      return GamepadButton::RightStick;
    case SDL_CONTROLLER_BUTTON_LEFTSHOULDER:
      return GamepadButton::LeftShoulder;
    case SDL_CONTROLLER_BUTTON_RIGHTSHOULDER:
      return GamepadButton::RightShoulder;
    case SDL_CONTROLLER_BUTTON_DPAD_UP:
      return GamepadButton::DpadUp;
    case SDL_CONTROLLER_BUTTON_DPAD_DOWN:
      return GamepadButton::DpadDown;
    case SDL_CONTROLLER_BUTTON_DPAD_LEFT:
      return GamepadButton::DpadLeft;
    case SDL_CONTROLLER_BUTTON_DPAD_RIGHT:
      return GamepadButton::DpadRight;
    default:
      *ok = false;
      return GamepadButton::South;
  }
}

GamepadAxis MapPadAxis(Uint8 a, bool* ok) {
  *ok = true;
  switch (a) {
    case SDL_CONTROLLER_AXIS_LEFTX:
      return GamepadAxis::LeftX;
    case SDL_CONTROLLER_AXIS_LEFTY:
      return GamepadAxis::LeftY;
    case SDL_CONTROLLER_AXIS_RIGHTX:
      return GamepadAxis::RightX;
    case SDL_CONTROLLER_AXIS_RIGHTY:
      return GamepadAxis::RightY;
    case SDL_CONTROLLER_AXIS_TRIGGERLEFT:
      return GamepadAxis::LeftTrigger;
    case SDL_CONTROLLER_AXIS_TRIGGERRIGHT:
      return GamepadAxis::RightTrigger;
    default:
      *ok = false;
      return GamepadAxis::LeftX;
  }
}

// Only web and store links reach the system opener; anything else (a local path, an option
// that xdg-open would parse) is refused.
bool SafeToOpen(const std::string& url) {
  if (url.empty() || url.size() > 2048 || url[0] == '-') return false;
  // The unsigned type matters: UTF-8 bytes from 0x80 up would be negative as signed char and fall
  // under the 0x21 limit. Spaces, control characters and DEL are refused.
  for (unsigned char c : url)
    if (c < 0x21 || c == 0x7f) return false;
  for (const char* scheme : {"https://", "http://", "market://", "mailto:"})
    if (url.rfind(scheme, 0) == 0) return true;
  return false;
}

// Owns the window, the GL context and the renderer, and also serves as the Device backend. Open
// builds them in that order and must succeed before anything else is called, since Present and the
// window events use the renderer unchecked. SDL events all go through Handle, which queues input
// with Input and records window changes in Events.
class SdlWindow final : public DesktopWindow, public Device::Backend {
 public:
  ~SdlWindow() override {
    // The global pointers are cleared before the objects behind them die. The renderer must go
    // while its GL context still exists, and pads are closed before their subsystem shuts down.
    Device::SetBackend(nullptr);
    SetActiveRenderBackend(nullptr);
    renderer_.reset();
    for (auto& [id, pad] : pads_) SDL_GameControllerClose(pad);
    if (context_) SDL_GL_DeleteContext(context_);
    if (window_) SDL_DestroyWindow(window_);
    SDL_EnableScreenSaver();
    SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_GAMECONTROLLER);
  }

  bool Open(const WindowOptions& o, std::string* error) {
    SDL_SetHint(SDL_HINT_VIDEO_ALLOW_SCREENSAVER, "1");
    // Without this SDL also reports touches as mouse events, and a tap would arrive twice.
    SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
      if (error) *error = SDL_GetError();
      return false;
    }
    // SDL falls back to its invisible offscreen driver when there is no display; that is
    // only wanted when asked for by name (tests).
    const char* driver = SDL_GetCurrentVideoDriver();
    const char* asked = SDL_getenv("SDL_VIDEODRIVER");
    if (driver && (!asked || !*asked) &&
        (SDL_strcmp(driver, "offscreen") == 0 || SDL_strcmp(driver, "dummy") == 0)) {
      if (error) *error = "no display found";
      return false;
    }
    // Game controllers are optional; a failure here only costs the gamepad.
    if (SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) != 0)
      notes_ = std::string(", no game controller support: ") + SDL_GetError();
    // Attributes must be set before the window is created, since SDL picks the pixel format then.
    // The request is ES 3.0 or desktop core 3.3.
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK,
                        o.gles ? SDL_GL_CONTEXT_PROFILE_ES : SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, o.gles ? 0 : 3);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 0);
    Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
    if (o.fullscreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
    window_ = SDL_CreateWindow(o.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                               o.width, o.height, flags);
    if (!window_) {
      if (error) *error = SDL_GetError();
      return false;
    }
    context_ = SDL_GL_CreateContext(window_);
    if (!context_) {
      if (error) *error = std::string("no OpenGL 3.3 context: ") + SDL_GetError();
      return false;
    }
    // SDL_GL_SetSwapInterval returns 0 on success, so vsync_ holds what was achieved, not what was
    // asked for.
    vsync_ = o.vsync && SDL_GL_SetSwapInterval(1) == 0;
    if (!o.vsync) SDL_GL_SetSwapInterval(0);
    fullscreen_ = o.fullscreen;
    UpdateSize();
    gl::ContextInfo info;
    info.gles = o.gles;
    info.drawableWidth = drawW_;
    info.drawableHeight = drawH_;
    // boxes_.Open needs the context that SDL_GL_CreateContext has just made current. The renderer
    // is told the result because it must know whether the back buffer keeps its picture between
    // frames.
    info.keptBackBuffer = o.presentBoxes && boxes_.Open(window_);
    renderer_ = gl::GLRenderer::Create(info);
    if (!renderer_) {
      if (error) *error = "the OpenGL renderer could not start";
      return false;
    }
    SetActiveRenderBackend(renderer_.get());
    Device::SetBackend(this);
    Screen::SetFullScreenFlag(fullscreen_);
    description_ = "window " + std::to_string(drawW_) + "x" + std::to_string(drawH_) + ", " +
                   glVendorRenderer() + (vsync_ ? "" : ", no vsync") +
                   (boxes_.active() ? ", changed boxes presented" : "") + notes_;
    return true;
  }

  // Starts from what WaitForInput gathered, so that a quit or resize seen during the wait is not
  // lost, then drains SDL's queue.
  Events PumpEvents() override {
    Events ev = pending_;
    pending_ = {};
    SDL_Event e;
    while (SDL_PollEvent(&e)) Handle(e, ev);
    return ev;
  }

  // Blocks until a press, a release or a quit arrives, or the time runs out. Other events are
  // handled and the wait goes on for the rest: with 500 ms asked and a mouse move after 120, the
  // next wait is 380. A zero or negative time returns false without handling anything.
  bool WaitForInput(double seconds) override {
    Uint32 start = SDL_GetTicks();
    auto wait = static_cast<Uint32>(std::max(0.0, seconds * 1000));
    for (;;) {
      // Unsigned subtraction stays right when the 32-bit tick counter wraps.
      Uint32 spent = SDL_GetTicks() - start;
      if (spent >= wait) return false;
      SDL_Event e;
      if (!SDL_WaitEventTimeout(&e, static_cast<int>(wait - spent))) return false;
      Handle(e, pending_);
      if (EndsWait(e)) return true;
    }
  }

  RenderBackend& Renderer() override { return *renderer_; }

  void Present() override {
    // A swap leaves the back buffer's contents undefined, so a frame that the renderer skipped
    // must not be swapped.
    if (renderer_->LastFrameSkipped()) return;
    if (boxes_.active()) {
      // With box presenting the back buffer must keep its picture, so this path returns before the
      // swap.
      gl::WindowBox b = renderer_->ChangedBox();
      boxes_.Present(b.x, b.y, b.width, b.height);
      return;
    }
    SDL_GL_SwapWindow(window_);
  }

  void SetFullscreen(bool on) override {
    if (SDL_SetWindowFullscreen(window_, on ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0) != 0) {
      Log::Warning("fullscreen switch failed: ", SDL_GetError());
      return;
    }
    fullscreen_ = on;
    Screen::SetFullScreenFlag(on);
    UpdateSize();
  }
  void SetWindowSize(int width, int height) override {
    // Kept for when the window leaves full screen; a shown window changes at once.
    SDL_SetWindowSize(window_, width, height);
    if (!fullscreen_)
      SDL_SetWindowPosition(window_, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED);
    UpdateSize();
    renderer_->Invalidate();
  }
  void SetVsync(bool on) override {
    if (on) {
      vsync_ = SDL_GL_SetSwapInterval(1) == 0;
      if (!vsync_) Log::Info("vertical sync is not available here");
    } else {
      SDL_GL_SetSwapInterval(0);
      vsync_ = false;
    }
  }
  bool fullscreen() const override { return fullscreen_; }
  bool focused() const override { return focused_; }
  bool visible() const override { return visible_; }
  bool vsync() const override { return vsync_; }
  bool presentsBoxes() const override { return boxes_.active(); }
  int width() const override { return drawW_; }
  int height() const override { return drawH_; }
  void SetTitle(const std::string& title) override { SDL_SetWindowTitle(window_, title.c_str()); }
  std::string Description() const override { return description_; }

  // Device::Backend
  bool OpenURL(const std::string& url) override {
    if (!SafeToOpen(url)) {
      Log::Warning("refusing to open the link \"", url, "\"");
      return false;
    }
#ifdef __EMSCRIPTEN__
    // A new tab of the browser; the page has no way to learn whether anything took it.
    EM_ASM({ window.open(UTF8ToString($0), '_blank', 'noopener'); }, url.c_str());
    return true;
#else
    // The link is one argument of xdg-open; no shell ever sees it.
    std::string copy = url;
    // argv wants writable char pointers, hence the two copies; they must live until posix_spawnp
    // returns.
    char prog[] = "xdg-open";
    char* argv[] = {prog, copy.data(), nullptr};
    pid_t pid = 0;
    if (posix_spawnp(&pid, "xdg-open", nullptr, nullptr, argv, environ) != 0) {
      Log::Warning("cannot start xdg-open for ", url);
      return false;
    }
    // xdg-open says by its exit status whether anything took the link (a store link has no
    // opener on most desktops).
    std::thread([pid, url] {
      // waitpid blocks until the opener exits and also reaps it, so no zombie is left; the
      // detached thread keeps that wait off the caller. The pid and url are copied in because the
      // thread outlives the call. A nonzero exit and a death by signal both count as failure, and
      // the report is made from this thread.
      int status = 0;
      if (waitpid(pid, &status, 0) == pid && !(WIFEXITED(status) && WEXITSTATUS(status) == 0))
        Device::ReportLinkFailed(url);
    }).detach();
    return true;
#endif
  }
  void Vibrate() override {
    // Low and high motor strength out of 0xffff, for 300 ms. The result is ignored, so a pad
    // without rumble is simply passed over.
    for (auto& [id, pad] : pads_) SDL_GameControllerRumble(pad, 0x6000, 0xc000, 300);
  }
  void SetKeepAwake(bool on) override {
    if (on) {
      SDL_DisableScreenSaver();
    } else {
      SDL_EnableScreenSaver();
    }
  }

 private:
  std::string glVendorRenderer() const {
    const char* r = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
    return r ? r : "unknown GL";
  }

  // Refreshes both sizes: SDL reports mouse positions in window units, while rendering uses
  // drawable pixels, which can be more numerous on high-DPI displays. The window size stands in if
  // the drawable size is not positive. Open calls this before there is a renderer, hence the null
  // check.
  void UpdateSize() {
    SDL_GetWindowSize(window_, &winW_, &winH_);
    SDL_GL_GetDrawableSize(window_, &drawW_, &drawH_);
    if (drawW_ <= 0 || drawH_ <= 0) {
      drawW_ = winW_;
      drawH_ = winH_;
    }
    Screen::SetSize(drawW_, drawH_);
    if (renderer_) renderer_->SetDrawableSize(drawW_, drawH_);
  }

  // Turns window units with a top-left origin into pixels with a bottom-left one. In an 800x600
  // window with a 1600x1200 drawable, (100, 50) becomes (200, 1200 - 100) = (200, 1100). A window
  // size of zero uses scale 1 to avoid dividing by it.
  Vector2 ToScreen(float x, float y) const {
    float sx = winW_ > 0 ? static_cast<float>(drawW_) / winW_ : 1.0f;
    float sy = winH_ > 0 ? static_cast<float>(drawH_) / winH_ : 1.0f;
    return {x * sx, drawH_ - y * sy};
  }

  // Gives each finger on the screen a small stable number in place of SDL's arbitrary id. A new
  // finger takes the lowest free one: with 0 and 2 held it gets 1. Without `create` an unknown
  // finger gives -1, so a move or release whose press was not seen is dropped.
  int FingerIndex(SDL_FingerID id, bool create) {
    auto it = fingers_.find(id);
    if (it != fingers_.end()) return it->second;
    if (!create) return -1;
    int index = 0;
    for (bool taken = true; taken; ++index) {
      taken = false;
      for (auto& [k, v] : fingers_)
        if (v == index) taken = true;
      // Breaking here skips the loop's ++index, so the free number is kept.
      if (!taken) break;
    }
    fingers_[id] = index;
    return index;
  }

  // Movement, scrolling and window events don't end a wait, and neither does a held key's
  // auto-repeat.
  static bool EndsWait(const SDL_Event& e) {
    switch (e.type) {
      case SDL_QUIT:
      case SDL_MOUSEBUTTONDOWN:
      case SDL_MOUSEBUTTONUP:
      case SDL_FINGERDOWN:
      case SDL_FINGERUP:
      case SDL_CONTROLLERBUTTONDOWN:
      case SDL_CONTROLLERBUTTONUP:
        return true;
      case SDL_KEYDOWN:
      case SDL_KEYUP:
        return !e.key.repeat;
      default:
        return false;
    }
  }

  // Shared by PumpEvents and WaitForInput, which differ in the `ev` they pass. It receives the
  // quit, exposed and resized flags, while key, pointer and pad input goes straight to Input in
  // arrival order.
  void Handle(const SDL_Event& e, Events& ev) {
    switch (e.type) {
      case SDL_QUIT:
        ev.quit = true;
        break;
      case SDL_KEYDOWN:
      case SDL_KEYUP:
        if (!e.key.repeat) Input::QueueKey(MapKey(e.key.keysym.sym), e.type == SDL_KEYDOWN);
        break;
      case SDL_MOUSEMOTION:
        if (e.motion.which != SDL_TOUCH_MOUSEID)
          Input::QueueMouseMove(
              ToScreen(static_cast<float>(e.motion.x), static_cast<float>(e.motion.y)));
        break;
      case SDL_MOUSEBUTTONDOWN:
      case SDL_MOUSEBUTTONUP: {
        // Touches have their own finger events, so a mouse event made from one is ignored.
        if (e.button.which == SDL_TOUCH_MOUSEID) break;
        int b = e.button.button == SDL_BUTTON_LEFT     ? 0
                : e.button.button == SDL_BUTTON_RIGHT  ? 1
                : e.button.button == SDL_BUTTON_MIDDLE ? 2
                                                       : -1;
        // The position goes first so that the press lands where it happened, even if no motion
        // event came before it.
        Input::QueueMouseMove(
            ToScreen(static_cast<float>(e.button.x), static_cast<float>(e.button.y)));
        if (b >= 0) Input::QueueMouseButton(b, e.type == SDL_MOUSEBUTTONDOWN);
        break;
      }
      case SDL_MOUSEWHEEL: {
        float dir = e.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -1.0f : 1.0f;
        Input::QueueScroll({e.wheel.preciseX * dir, e.wheel.preciseY * dir});
        break;
      }
      case SDL_FINGERDOWN:
      case SDL_FINGERMOTION:
      case SDL_FINGERUP: {
        // Finger positions run from 0 to 1 across the window with y down. At 1600x1200, (0.25,
        // 0.25) becomes (400, 900).
        Vector2 p{e.tfinger.x * drawW_, (1.0f - e.tfinger.y) * drawH_};
        int id = FingerIndex(e.tfinger.fingerId, e.type == SDL_FINGERDOWN);
        if (id < 0) break;
        if (e.type == SDL_FINGERDOWN) Input::QueueTouchDown(id, p);
        if (e.type == SDL_FINGERMOTION) Input::QueueTouchMove(id, p);
        if (e.type == SDL_FINGERUP) {
          Input::QueueTouchUp(id, p);
          // Frees the number for the next finger; the release above had to use it first.
          fingers_.erase(e.tfinger.fingerId);
        }
        break;
      }
      case SDL_CONTROLLERDEVICEADDED:
        if (SDL_GameController* pad = SDL_GameControllerOpen(e.cdevice.which)) {
          // On an added event `which` is a device index, but on a removed one it is an instance
          // id, so pads_ is keyed by the instance id.
          pads_[SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(pad))] = pad;
          Input::SetGamepadConnected(true);
          Log::Info("gamepad: ", SDL_GameControllerName(pad) ? SDL_GameControllerName(pad) : "?");
        }
        break;
      case SDL_CONTROLLERDEVICEREMOVED: {
        auto it = pads_.find(e.cdevice.which);
        if (it != pads_.end()) {
          SDL_GameControllerClose(it->second);
          pads_.erase(it);
        }
        Input::SetGamepadConnected(!pads_.empty());
        break;
      }
      case SDL_CONTROLLERBUTTONDOWN:
      case SDL_CONTROLLERBUTTONUP: {
        bool ok = false;
        GamepadButton b = MapPadButton(e.cbutton.button, &ok);
        if (ok) Input::QueueGamepadButton(b, e.type == SDL_CONTROLLERBUTTONDOWN);
        // The pad's Back button is the device back key too.
        if (ok && b == GamepadButton::Back)
          Input::QueueKey(KeyCode::Escape, e.type == SDL_CONTROLLERBUTTONDOWN);
        break;
      }
      case SDL_CONTROLLERAXISMOTION: {
        bool ok = false;
        GamepadAxis a = MapPadAxis(e.caxis.axis, &ok);
        // A full push of 32767 becomes 1.0. For an unknown axis `a` is LeftX, so the sign stays as
        // it is and `ok` then drops the value.
        float v = e.caxis.value / 32767.0f;
        // Sticks report down as positive; the game expects up.
        if (a == GamepadAxis::LeftY || a == GamepadAxis::RightY) v = -v;
        if (ok) Input::QueueGamepadAxis(a, v);
        break;
      }
      case SDL_WINDOWEVENT:
        switch (e.window.event) {
          case SDL_WINDOWEVENT_FOCUS_GAINED:
            focused_ = true;
            break;
          case SDL_WINDOWEVENT_FOCUS_LOST:
            // Releases that happen in another window never reach us: nothing stays held.
            focused_ = false;
            Input::QueueReleaseAll();
            break;
          case SDL_WINDOWEVENT_SHOWN:
          case SDL_WINDOWEVENT_RESTORED:
          case SDL_WINDOWEVENT_MAXIMIZED:
            visible_ = true;
            ev.exposed = true;
            renderer_->Invalidate();
            break;
          case SDL_WINDOWEVENT_HIDDEN:
          case SDL_WINDOWEVENT_MINIMIZED:
            visible_ = false;
            break;
          case SDL_WINDOWEVENT_EXPOSED:
            ev.exposed = true;
            renderer_->Invalidate();
            break;
          case SDL_WINDOWEVENT_SIZE_CHANGED:
          case SDL_WINDOWEVENT_RESIZED:
            UpdateSize();
            ev.resized = true;
            renderer_->Invalidate();
            break;
          default:
            break;
        }
        break;
      default:
        break;
    }
  }

  SDL_Window* window_ = nullptr;
  SDL_GLContext context_ = nullptr;
  std::unique_ptr<gl::GLRenderer> renderer_;
  BoxPresenter boxes_;
  std::map<SDL_JoystickID, SDL_GameController*> pads_;
  std::map<SDL_FingerID, int> fingers_;
  int winW_ = 0, winH_ = 0, drawW_ = 0, drawH_ = 0;
  std::string description_, notes_;
  Events pending_;  ///< taken in while waiting for input, handed out by the next PumpEvents
  bool vsync_ = false, fullscreen_ = false, focused_ = true, visible_ = true;
};

}  // namespace

// Must run before the GL context is created, because Mesa reads the variable when its driver
// starts.
void DesktopWindow::PrepareProcess() {
  // Mesa's software renderer spreads each frame over every core; past a handful of threads
  // the frame is no faster and the idle menu burns several cores. A user's own setting wins.
  unsigned cores = std::max(1u, std::thread::hardware_concurrency());
  // Sixteen cores give 6 threads and four give 4. hardware_concurrency may return 0 when the count
  // is unknown, which max turns into 1.
  setenv("LP_NUM_THREADS", std::to_string(std::min(cores, 6u)).c_str(), 0);
}

// Looks only at environment variables and connects to nothing, so Open can still fail after a
// true.
bool DesktopWindow::DisplayConfigured() {
#ifdef __EMSCRIPTEN__
  return true;  // the page's canvas
#endif
  for (const char* v : {"DISPLAY", "WAYLAND_DISPLAY", "SDL_VIDEODRIVER"})
    if (const char* s = SDL_getenv(v); s && *s) return true;
  return false;
}

std::unique_ptr<DesktopWindow> DesktopWindow::Open(const WindowOptions& options,
                                                   std::string* error) {
  auto w = std::make_unique<SdlWindow>();
  // If Open fails halfway, the destructor releases what was made, and the caller gets null with
  // the reason in `error`.
  if (!w->Open(options, error)) return nullptr;
  return w;
}

}  // namespace engine
