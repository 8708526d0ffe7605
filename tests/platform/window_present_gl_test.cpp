#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "platform/render.h"
#include "platform/ui.h"

#ifdef GEARLINE_TEST_X11
#include <SDL.h>
#include <SDL_syswm.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#endif

using namespace engine;

namespace {

constexpr const char* kChildFlag = "GEARLINE_XVFB_CHILD";

// Runs this test again under a fresh virtual X display; its exit status, its output in `log`.
int RerunUnderXvfb(const char* test, std::string& log) {
  char buf[4096];
  ssize_t n = readlink("/proc/self/exe", buf, sizeof buf - 1);
  if (n <= 0) return -1;
  std::string logPath = std::string(test) + ".log";
  std::string line = std::string("xvfb-run -a -s '-screen 0 1280x720x24 -noreset' env ") +
                     kChildFlag + "=1 " + std::string(buf, static_cast<size_t>(n)) +
                     " --gtest_filter=" + test + " >" + logPath + " 2>&1";
  int status = std::system(line.c_str());
  std::ifstream in(logPath);
  log.assign(std::istreambuf_iterator<char>(in), {});
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

#ifdef GEARLINE_TEST_X11
// What the X server shows in the window of the current GL context, top row first, RGBA like
// ReadPixels; false when there is no X window to read.
bool ReadScreen(int w, int h, std::vector<uint8_t>& rgba) {
  SDL_Window* window = SDL_GL_GetCurrentWindow();
  SDL_SysWMinfo wm;
  SDL_VERSION(&wm.version);
  if (!window || !SDL_GetWindowWMInfo(window, &wm) || wm.subsystem != SDL_SYSWM_X11) return false;
  XSync(wm.info.x11.display, False);
  XImage* image =
      XGetImage(wm.info.x11.display, wm.info.x11.window, 0, 0, w, h, AllPlanes, ZPixmap);
  if (!image) return false;
  rgba.resize(static_cast<size_t>(w) * h * 4);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      unsigned long p = XGetPixel(image, x, y);
      uint8_t* out = &rgba[(static_cast<size_t>(y) * w + x) * 4];
      out[0] = static_cast<uint8_t>((p & image->red_mask) >> 16);
      out[1] = static_cast<uint8_t>((p & image->green_mask) >> 8);
      out[2] = static_cast<uint8_t>(p & image->blue_mask);
      out[3] = 255;
    }
  XDestroyImage(image);
  return true;
}
#else
bool ReadScreen(int, int, std::vector<uint8_t>&) { return false; }
#endif

}  // namespace

// Frame after frame an object turns and moves over a still one under a translucent panel,
// each frame presented: the screen must show the picture drawn, with nothing left of where
// the object was (a present that copies too small a box, or a back buffer that did not keep
// its picture, leaves a trail). Both ways of presenting, at the normal and high levels.
TEST(WindowPresent, TheScreenShowsEachDrawnPicture) {
  // The screen is read back from an X server: without one, the test runs again under its own.
  if (!std::getenv("DISPLAY") && !std::getenv(kChildFlag)) {
    if (std::system("command -v xvfb-run >/dev/null 2>&1") != 0)
      GTEST_SKIP() << "xvfb-run is not installed (make deps)";
    std::string log;
    EXPECT_EQ(RerunUnderXvfb("WindowPresent.TheScreenShowsEachDrawnPicture", log), 0) << log;
    return;
  }
  const int before = QualitySettings::GetQualityLevel();
  auto box = meshes::Box({1, 1, 1});
  Material red(Color(1, 0, 0)), blue(Color(0, 0, 1));
  for (bool boxes : {false, true}) {
    WindowOptions o;
    o.width = 320;
    o.height = 240;
    o.vsync = false;
    o.presentBoxes = boxes;
    std::string error;
    auto win = DesktopWindow::Open(o, &error);
    ASSERT_TRUE(win) << error;
    for (int level : {3, 5}) {
      SCOPED_TRACE(std::string(boxes ? "boxes asked for" : "swapping") + ", level " +
                   std::to_string(level) + (win->presentsBoxes() ? ", boxes presented" : ""));
      QualitySettings::SetQualityLevel(level);
      RenderBackend& r = win->Renderer();
      r.ApplySettings(QualitySettings::current());
      RenderFrame frame;
      CameraPass pass;
      pass.view.position = {0, 0, -6};
      pass.view.screenWidth = 320;
      pass.view.screenHeight = 240;
      pass.light.direction = {0, 0, 1};
      DrawItem moving, still;
      moving.mesh = still.mesh = box.get();
      moving.material = &red;
      still.material = &blue;
      still.model = Matrix4x4::TRS({1.5f, 1, 0}, {}, Vector3::One());
      pass.items = {moving, still};
      frame.cameras.push_back(pass);
      ImageLook panel;
      panel.color = Color(0, 0, 0, 0.4f);
      BuildImageGeometry(panel, Rect(0, 0, 320, 240), frame.overlay);
      int partial = 0;
      for (int step = 0; step < 8; ++step) {
        frame.cameras[0].items[0].model =
            Matrix4x4::TRS({-2.0f + 0.4f * step, -0.5f + 0.1f * step, 0},
                           Quaternion::Euler(10.0f * step, 25.0f * step, 0), Vector3::One());
        r.Render(frame);
        partial += r.stats().partial;
        std::vector<uint8_t> drawn, shown;
        int w = 0, h = 0;
        ASSERT_TRUE(r.ReadPixels(drawn, w, h));
        win->Present();
        if (!ReadScreen(w, h, shown)) GTEST_SKIP() << "the window is not an X window";
        ASSERT_EQ(drawn.size(), shown.size());
        size_t differing = 0;
        for (size_t i = 0; i < drawn.size(); i += 4)
          differing += std::memcmp(&drawn[i], &shown[i], 3) != 0;
        EXPECT_EQ(differing, 0u) << "step " << step;
      }
      EXPECT_GT(partial, 0) << "the frames after the first redraw only their box";
    }
  }
  QualitySettings::SetQualityLevel(before);
}
