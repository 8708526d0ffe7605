// The desktop build under a virtual X display with Mesa's software renderer: a small scene
// with text, a filled image, a button and lit, fogged meshes is drawn, saved as a PNG and
// the picture is checked. The test starts itself again under xvfb-run.

#include <gtest/gtest.h>
#define STB_IMAGE_IMPLEMENTATION
#include <stb/stb_image.h>
#include <unistd.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "platform/audio.h"
#include "platform/input.h"
#include "platform/render.h"
#include "platform/ui.h"
#include "support/test_world.h"

using namespace engine;

namespace {

// Set in the environment of the copy that already runs under the virtual display. The scene test
// draws only when it is set and otherwise starts that copy, so without the flag each copy would
// start another. The remaining tests skip when they see it.
constexpr const char* kChildFlag = "GEARLINE_XVFB_CHILD";

// The shell's `command -v` succeeds only if the program is on the path; its output is thrown away.
bool HaveXvfb() { return std::system("command -v xvfb-run >/dev/null 2>&1") == 0; }

std::string SelfPath() {
  char buf[4096];
  // readlink adds no terminator, so the string is built from the returned length. A failure gives
  // an empty path.
  ssize_t n = readlink("/proc/self/exe", buf, sizeof buf - 1);
  return n > 0 ? std::string(buf, static_cast<size_t>(n)) : std::string();
}

// Runs `command` under a fresh 1280x720 virtual display; returns its exit status.
int UnderXvfb(const std::string& command, const std::string& log) {
  // `-a` lets xvfb-run pick a free display number. The shell parses the whole line, which is why a
  // command may begin with `env NAME=1`; both output streams end up in the log.
  std::string line = "xvfb-run -a -s '-screen 0 1280x720x24' " + command + " >" + log + " 2>&1";
  int status = std::system(line.c_str());
  // The exit code has a meaning only if the process ended normally; otherwise -1 is returned,
  // which no caller takes for success.
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// A decoded picture with four bytes per pixel and the top row first in memory. At() may be called
// only after a successful Load and with coordinates inside the picture, since it does no range
// check.
struct Picture {
  int w = 0, h = 0;
  std::vector<uint8_t> rgba;
  bool Load(const std::string& path) {
    int n = 0;
    // The last argument asks for four channels whatever the file holds, so the factor 4 here and
    // in At() holds for each PNG; `n` merely receives the file's own count.
    unsigned char* data = stbi_load(path.c_str(), &w, &h, &n, 4);
    if (!data) return false;
    rgba.assign(data, data + static_cast<size_t>(w) * h * 4);
    stbi_image_free(data);
    return true;
  }
  // y from the bottom, as the UI places things.
  const uint8_t* At(int x, int y) const {
    // Flips the row: in a picture 720 high, y = 0 reads row 719 and y = 719 reads row 0.
    return &rgba[(static_cast<size_t>(h - 1 - y) * w + x) * 4];
  }
};

// Places a new child by anchor, size and offset and returns it, so that the caller can chain the
// visible component onto it. Offsets point inwards from the anchored corner: {0, 1} with {40, -20}
// lies 40 right of and 20 below the top left.
GameObject& UI(const char* name, Transform& parent, Vector2 anchor, Vector2 size, Vector2 pos) {
  GameObject& go = CreateGameObject(name, &parent);
  go.AddComponent<RectTransform>()->Anchor(anchor, size, pos);
  return go;
}

void BuildScene() {
  // The near box's front face is 4.5 units ahead of the camera, before the fog starts; the far
  // box's is 48 units ahead in depth, well inside the fog range.
  SceneEnvironment().fogStart = 10;
  SceneEnvironment().fogEnd = 100;
  GameObject& cam = CreateGameObject("Main Camera");
  cam.tag = "MainCamera";
  cam.AddComponent<Camera>()->fieldOfView = 60;
  cam.transform().SetPosition({0, 1.5f, -6});
  GameObject& sun = CreateGameObject("Sun");
  sun.transform().SetRotation(Quaternion::LookRotation({0.3f, -0.6f, 1}));  // onto the faces we see
  sun.AddComponent<Light>()->intensity = 1.0f;
  // Both boxes share this material, so a difference in their colour cannot come from the material
  // itself.
  auto red = std::make_shared<Material>(Color(0.9f, 0.1f, 0.1f));
  GameObject& near = CreateGameObject("NearBox");
  // Centred at the camera's own height and straight ahead, so the middle pixel of the picture
  // falls on its front face.
  near.transform().SetPosition({0, 1.5f, 0});
  near.AddComponent<MeshRenderer>(meshes::Box({3, 3, 3}), red);
  GameObject& far = CreateGameObject("FarBox");
  far.transform().SetPosition({25, 3, 45});
  far.AddComponent<MeshRenderer>(meshes::Box({6, 6, 6}), red);
  GameObject& ground = CreateGameObject("Ground");
  ground.AddComponent<MeshRenderer>(
      meshes::Plane(200, 200, 40),
      std::make_shared<Material>(Color(0.4f, 0.6f, 0.3f), ProceduralTexture::Checker));

  GameObject& canvasObj = CreateGameObject("Canvas");
  canvasObj.AddComponent<Canvas>();
  Transform& c = canvasObj.transform();
  auto* title =
      UI("TotalCashText", c, {0, 1}, {900, 140}, {40, -20}).AddComponent<Text>("Gearline 4267", 96);
  title->color = Color::White();
  title->fontStyle = FontStyle::Bold;
  auto* bar =
      UI("NitroBar", c, {0, 0}, {600, 60}, {40, 40}).AddComponent<Image>(Color(1, 0.85f, 0));
  bar->type = ImageType::Filled;
  bar->fillMethod = FillMethod::Horizontal;
  // The bar spans x 40 to 640 in canvas units, so half a fill ends at 340. The test samples one
  // point on either side of that.
  bar->fillAmount = 0.5f;
  GameObject& button = UI("PlayButton", c, {1, 0}, {360, 120}, {-40, 40});
  button.AddComponent<Image>(Color(0.1f, 0.3f, 0.95f), sprites::Get("UISprite"))->type =
      ImageType::Sliced;
  button.AddComponent<Button>();
  auto* label = UI("Label", button.transform(), {0.5f, 0.5f}, {340, 100}, {})
                    .AddComponent<Text>("PLAY", 56, TextAnchor::MiddleCenter);
  label->color = Color::White();
}

}  // namespace

TEST(DesktopScreenshot, SceneWithTextFillButtonAndLitMeshes) {
  // Without the flag this is the parent: it runs the same test again under the display, reports
  // the child's exit status together with its log, and returns. The drawing and the pixel checks
  // below happen in the child.
  if (!std::getenv(kChildFlag)) {
    if (!HaveXvfb()) GTEST_SKIP() << "xvfb-run is not installed (make deps)";
    // Removes a picture left by an earlier run, so that it cannot be mistaken for a new one.
    std::filesystem::remove("desktop-screenshot.png");
    int status =
        UnderXvfb(std::string("env ") + kChildFlag + "=1 " + SelfPath() +
                      " --gtest_filter=DesktopScreenshot.SceneWithTextFillButtonAndLitMeshes",
                  "desktop-screenshot.log");
    std::ifstream log("desktop-screenshot.log");
    std::string text((std::istreambuf_iterator<char>(log)), {});
    EXPECT_EQ(status, 0) << text;
    return;
  }

  WindowOptions o;
  o.vsync = false;
  std::string error;
  auto window = DesktopWindow::Open(o, &error);
  ASSERT_TRUE(window) << error;
  ASSERT_EQ(window->width(), 1280);
  QualitySettings::SetQualityLevel(5);
  testing_support::TestWorld tw;
  tw.world().AddSystem<InputSystem>();
  tw.world().AddSystem<UISystem>();
  auto& render = tw.world().AddSystem<RenderSystem>();
  BuildScene();
  tw.Frames(3);
  bool written = false;
  // The request is only queued here; the picture is written during the next frame, and the
  // callback then sets `written`, which must still be in scope.
  render.RequestScreenshot("desktop-screenshot.png", [&](bool ok) { written = ok; });
  tw.Frames(1);
  ASSERT_TRUE(written);

  Picture p;
  ASSERT_TRUE(p.Load("desktop-screenshot.png"));
  ASSERT_EQ(p.w, 1280);
  ASSERT_EQ(p.h, 720);
  // 720 / 1080 is about 0.667, and 1280 / 1920 is the same, so one factor converts canvas units to
  // pixels on both axes.
  float k = 720.0f / 1080;  // the canvas scale at this size

  // The title: many near-white pixels in its box, and dark gaps between the letters too.
  int white = 0, total = 0;
  // The box covers rows 613 to 705 and columns 26 to 625, which makes 55,800 pixels; between 2,790
  // and 27,900 of them must be near white. `total` is counted in the inner loop's step.
  for (int y = static_cast<int>(720 - 160 * k); y < static_cast<int>(720 - 20 * k); ++y)
    for (int x = static_cast<int>(40 * k); x < static_cast<int>(940 * k); ++x, ++total) {
      const uint8_t* px = p.At(x, y);
      if (px[0] > 235 && px[1] > 235 && px[2] > 235) ++white;
    }
  EXPECT_GT(white, total / 20) << "text pixels";
  EXPECT_LT(white, total / 2);
  // Crisp glyph edges: some pixels are fully white, not only blurred greys.
  EXPECT_GT(white, 2000);

  // The fill: yellow on its first half, not on the second.
  const uint8_t* filled = p.At(static_cast<int>(190 * k), static_cast<int>(70 * k));
  const uint8_t* empty = p.At(static_cast<int>(550 * k), static_cast<int>(70 * k));
  EXPECT_GT(filled[0], 220);
  EXPECT_GT(filled[1], 180);
  EXPECT_LT(filled[2], 60);
  // Asks only that it isn't yellow, because the scene behind shows through where the bar is not
  // filled.
  EXPECT_FALSE(empty[0] > 220 && empty[1] > 180 && empty[2] < 60);

  // The button: blue behind its white label.
  const uint8_t* edge =
      p.At(static_cast<int>(1920 * k - 40 * k - 340 * k), static_cast<int>(100 * k));
  // The button spans canvas x 1520 to 1880, and this point is at 1540, left of the short centred
  // label, so plain button colour is expected.
  EXPECT_GT(edge[2], 180);
  EXPECT_LT(edge[0], 80);
  int labelWhite = 0;
  // Scans the button's full width at mid height. The red channel alone separates white letters
  // from a blue that has hardly any red.
  for (int x = static_cast<int>(1920 * k - 400 * k); x < static_cast<int>(1920 * k - 40 * k); ++x)
    if (p.At(x, static_cast<int>(100 * k))[0] > 200) ++labelWhite;
  EXPECT_GT(labelWhite, 5) << "the label's letters cross the button's middle";

  // The lit face of the near box: strongly red, and redder than the same material far away in fog.
  const uint8_t* face = p.At(640, 360);
  EXPECT_GT(face[0], 180);
  EXPECT_LT(face[1], 60);
  Camera* cam = Camera::main();
  ASSERT_TRUE(cam);
  // The centre of the far box's front face: its middle is at z 45 and it is 6 deep, so the face
  // lies at 42.
  Vector3 farScreen = cam->WorldToScreenPoint({25, 3, 42});
  // Rescales from the engine's screen size to the picture's 1280 x 720, which need not be the
  // same.
  Vector3 farPx = {farScreen.x * 1280 / Screen::width(), farScreen.y * 720 / Screen::height(), 0};
  const uint8_t* fogged = p.At(static_cast<int>(farPx.x), static_cast<int>(farPx.y));
  // Red minus blue measures how red a pixel is; fog blending lowers it even where the pixel stays
  // bright.
  EXPECT_LT(fogged[0] - fogged[2], face[0] - face[2]) << "fog pulls the far box towards the sky";
  EXPECT_GT(fogged[0], fogged[2]) << "but it is still red";
}

TEST(DesktopScreenshot, GameBinaryRunsAScriptUnderXvfb) {
  if (std::getenv(kChildFlag)) GTEST_SKIP() << "runs from the parent only";
  if (!HaveXvfb()) GTEST_SKIP() << "xvfb-run is not installed (make deps)";
  testing_support::TempDir dir;
  std::string script = dir.path() + "/shot.gls";
  std::string png = dir.path() + "/game.png";
  // The last frame gives the requested screenshot a frame in which to be written before the script
  // ends.
  std::ofstream(script) << "frames 3\nscreenshot " << png << "\nframes 1\n";
  int status =
      UnderXvfb(std::string(GEARLINE_BINARY) + " --script " + script + " --data-dir " + dir.path(),
                dir.path() + "/run.log");
  EXPECT_EQ(status, 0);
  Picture p;
  ASSERT_TRUE(p.Load(png));
  EXPECT_EQ(p.w, 1280);
  EXPECT_EQ(p.h, 720);
}

// F12 saves a picture into the screenshot folder and a notice names the file.
TEST(DesktopScreenshot, F12SavesAPictureAndSaysSoWithItsName) {
  if (std::getenv(kChildFlag)) GTEST_SKIP() << "runs from the parent only";
  if (!HaveXvfb()) GTEST_SKIP() << "xvfb-run is not installed (make deps)";
  testing_support::TempDir dir;
  std::string script = dir.path() + "/f12.gls";
  std::string shots = dir.path() + "/shots";
  // The notice is checked as inactive first, so finding it active later shows that the key press
  // raised it.
  std::ofstream(script) << "frames 3\nexpect inactive Toast\npress F12\nframes 3\n"
                           "expect active Toast\n"
                           "expect text Toast/Text contains \"SCREENSHOT SAVED: gearline-\"\n"
                           "expect text Toast/Text contains \".png\"\n";
  int status = UnderXvfb(std::string(GEARLINE_BINARY) + " --script " + script + " --data-dir " +
                             dir.path() + " --screenshot-dir " + shots,
                         dir.path() + "/run.log");
  EXPECT_EQ(status, 0);
  int pictures = 0;
  std::error_code ec;
  // With an error code, a missing folder doesn't throw: the loop has no entries, and the count
  // check below fails instead.
  for (const auto& entry : std::filesystem::directory_iterator(shots, ec)) {
    EXPECT_EQ(entry.path().extension(), ".png");
    // Searching backwards from position 0 can match only at the start, so this is a prefix test.
    EXPECT_EQ(entry.path().filename().string().rfind("gearline-", 0), 0u);
    ++pictures;
  }
  EXPECT_EQ(pictures, 1);
}

// A load out of the garage, kept on screen by a slow device: the loading screen is the
// whole picture, dark to the corners, with the white name and the accent line under it in
// the middle, at a wide and a squarer window size.
TEST(DesktopScreenshot, LoadingScreenShowsTheNameCentredAtTwoWindowSizes) {
  if (std::getenv(kChildFlag)) GTEST_SKIP() << "runs from the parent only";
  if (!HaveXvfb()) GTEST_SKIP() << "xvfb-run is not installed (make deps)";
  for (auto [w, h] : {std::pair{1280, 720}, std::pair{800, 600}}) {
    testing_support::TempDir dir;
    std::string script = dir.path() + "/load.gls";
    std::string png = dir.path() + "/loading.png";
    // Clicks through the menus until a level load begins, waits 0.5 and checks that the scene is
    // still MainMenu, which proves that the load is pending when the picture is requested. The
    // slow-load option passed below keeps it pending that long.
    std::ofstream(script) << "until scene == MainMenu within 5\nframes 2\nclick StartBtn_Click\n"
                             "until active Environment01 within 3\nclick Environment01\n"
                             "until active LevelsMode_01[0] within 3\nclick LevelsMode_01[0]\n"
                             "until active #VehicalSelectionController/PlayButton within 2\n"
                             "click #VehicalSelectionController/PlayButton\n"
                             "wait 0.5\nexpect scene == MainMenu\nscreenshot "
                          << png << "\nframes 1\n";
    std::string size = std::to_string(w) + "x" + std::to_string(h);
    int status = UnderXvfb(std::string(GEARLINE_BINARY) + " --script " + script +
                               " --slow-loads 2 --window " + size + " --data-dir " + dir.path(),
                           dir.path() + "/run.log");
    EXPECT_EQ(status, 0) << size;
    Picture p;
    ASSERT_TRUE(p.Load(png)) << size;
    ASSERT_EQ(p.w, w);
    ASSERT_EQ(p.h, h);
    // Each channel may differ by up to 11, which leaves room for small rounding differences in
    // rendering.
    auto near = [](const uint8_t* px, int r, int g, int b) {
      return std::abs(px[0] - r) < 12 && std::abs(px[1] - g) < 12 && std::abs(px[2] - b) < 12;
    };
    for (auto [x, y] :
         {std::pair{2, 2}, std::pair{w - 3, 2}, std::pair{2, h - 3}, std::pair{w - 3, h - 3}})
      EXPECT_TRUE(near(p.At(x, y), 0x0e, 0x13, 0x1d)) << size << " corner " << x << "," << y;
    // The reference canvas is 1920x1080, scaled by the mean of the two axes' ratios.
    float scale = std::sqrt(w / 1920.0f * (h / 1080.0f));
    // 40 canvas units above the middle, counted from the bottom: row 387 at 720 high and row 319
    // at 600 high.
    int lineY = static_cast<int>(std::lround(h / 2.0f + 40 * scale));
    EXPECT_TRUE(near(p.At(w / 2, lineY), 0xf2, 0xb8, 0x80)) << size << " accent line";
    int titleY = static_cast<int>(std::lround(h / 2.0f + 160 * scale));
    // `left` starts at the far right and `right` at the far left, so the first white pixel sets
    // both. With no white pixel their midpoint would still be w / 2, so the count check is needed
    // beside the centring check.
    int white = 0, left = w, right = 0;
    for (int x = 0; x < w; ++x) {
      const uint8_t* px = p.At(x, titleY);
      if (px[0] > 230 && px[1] > 230 && px[2] > 230) {
        ++white;
        left = std::min(left, x);
        right = std::max(right, x);
      }
    }
    EXPECT_GT(white, w / 20) << size << " the name is drawn";
    // Three percent of the width allows the midpoint to be off by 38 pixels at 1280 and by 24 at
    // 800.
    EXPECT_NEAR((left + right) / 2.0, w / 2.0, w * 0.03) << size << " and centred";
  }
}
