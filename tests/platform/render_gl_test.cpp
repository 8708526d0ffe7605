#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "platform/render.h"
#include "platform/ui.h"
#include "support/gl_test_window.h"

using namespace engine;

namespace {

using test_support::OpenTestWindow;

struct Pixels {
  std::vector<uint8_t> rgba;
  int w = 0, h = 0;
  // (x, y) with y from the bottom, as the renderer places things.
  const uint8_t* At(int x, int y) const { return &rgba[((h - 1 - y) * w + x) * 4]; }
};

// A 320 x 240 view of `mesh` six units ahead, lit straight on, with no ambient light.
CameraPass FacingPass(const Mesh* mesh, const Material* material) {
  CameraPass pass;
  pass.view.position = {0, 0, -6};
  pass.view.screenWidth = 320;
  pass.view.screenHeight = 240;
  pass.light.direction = {0, 0, 1};
  pass.environment.ambient = Color::Black();
  DrawItem item;
  item.mesh = mesh;
  item.material = material;
  pass.items.push_back(item);
  return pass;
}

}  // namespace

class RenderGL : public ::testing::TestWithParam<bool> {};

// The same frame through a desktop core context and through an ES 3.0 context: the shaders
// differ only in their version line.
TEST_P(RenderGL, LitBoxSkyTextAndFill) {
  auto win = OpenTestWindow(320, 240, GetParam());
  if (!win) return;
  QualitySettings::SetQualityLevel(5);
  auto box = meshes::Box({2, 2, 2});
  Material red(Color(1, 0, 0));
  RenderFrame frame;
  CameraPass pass = FacingPass(box.get(), &red);
  pass.light.intensity = 1.0f;
  pass.environment.fog = false;
  frame.cameras.push_back(pass);

  TextSettings ts;
  ts.fontSize = 32;
  ts.color = Color::White();
  BuildTextGeometry("Gearline", ts, Rect(4, 180, 300, 56), 1.0f, frame.overlay);
  ImageLook fill;
  fill.type = ImageType::Filled;
  fill.fillMethod = FillMethod::Horizontal;
  fill.fillAmount = 0.5f;
  fill.color = Color(0, 1, 0);
  BuildImageGeometry(fill, Rect(0, 0, 100, 20), frame.overlay);

  win->Renderer().Render(frame);
  Pixels p;
  ASSERT_TRUE(win->Renderer().ReadPixels(p.rgba, p.w, p.h));
  WritePng(GetParam() ? "render_gles_test.png" : "render_gl_test.png", p.rgba, p.w, p.h);

  const uint8_t* centre = p.At(160, 120);
  EXPECT_GT(centre[0], 200);  // the lit red face
  EXPECT_LT(centre[1], 40);
  const uint8_t* sky = p.At(300, 150);
  EXPECT_GT(sky[2], sky[0]);  // blue above the horizon
  const uint8_t* filled = p.At(20, 10);
  const uint8_t* unfilled = p.At(80, 10);
  EXPECT_GT(filled[1], 200);
  EXPECT_LT(unfilled[1], 200);
  int white = 0;
  for (int y = 180; y < 236; ++y)
    for (int x = 4; x < 200; ++x)
      if (p.At(x, y)[0] > 240 && p.At(x, y)[1] > 240 && p.At(x, y)[2] > 240) ++white;
  EXPECT_GT(white, 200);
}

INSTANTIATE_TEST_SUITE_P(Contexts, RenderGL, ::testing::Values(false, true),
                         [](const auto& info) { return info.param ? "GLES30" : "Core33"; });

// When only the UI changes the 3D picture kept in the offscreen pass (the reduced-size level)
// is reused; it is redrawn as soon as the scene moves.
TEST(RenderGLCache, UIChangesReuseTheScenePicture) {
  auto win = OpenTestWindow(320, 240);
  if (!win) return;
  QualitySettings::SetQualityLevel(1);
  auto box = meshes::Box({2, 2, 2});
  Material red(Color(1, 0, 0));
  RenderFrame frame;
  frame.cameras.push_back(FacingPass(box.get(), &red));
  auto withBar = [&](float amount) {
    frame.overlay.Clear();
    ImageLook bar;
    bar.type = ImageType::Filled;
    bar.fillMethod = FillMethod::Horizontal;
    bar.fillAmount = amount;
    bar.color = Color(0, 1, 0);
    BuildImageGeometry(bar, Rect(0, 0, 320, 20), frame.overlay);
  };
  RenderBackend& r = win->Renderer();
  withBar(0.25f);
  r.Render(frame);
  EXPECT_FALSE(r.stats().sceneReused);
  withBar(0.75f);
  r.Render(frame);
  EXPECT_TRUE(r.stats().sceneReused);
  Pixels p;
  ASSERT_TRUE(r.ReadPixels(p.rgba, p.w, p.h));
  EXPECT_GT(p.At(160, 120)[0], 200) << "the kept 3D picture is on screen";
  EXPECT_GT(p.At(200, 10)[1], 200) << "with the new fill over it";
  r.Render(frame);
  EXPECT_TRUE(r.stats().skipped);
  frame.cameras[0].items[0].model = Matrix4x4::TRS({3, 0, 0}, {}, Vector3::One());
  r.Render(frame);
  EXPECT_FALSE(r.stats().sceneReused);
  ASSERT_TRUE(r.ReadPixels(p.rgba, p.w, p.h));
  EXPECT_LT(p.At(110, 120)[0], 200) << "the moved box left its old place";
}

// The frames of black before the first one with something in it are not drawn (nor swapped),
// yet read back as the black they stand for; from the first real picture on, even a frame of
// nothing is drawn, and a background of another colour is drawn from the start.
TEST(RenderGLCache, BlackFramesBeforeTheFirstPictureAreNotDrawn) {
  struct Case {
    const char* name;
    Color background;
    bool canvasFirst;
    bool skippedBefore;
  };
  for (const Case& c : {Case{"black, empty", Color::Black(), false, true},
                        Case{"grey, empty", Color(0.5f, 0.5f, 0.5f), false, false},
                        Case{"black, a canvas", Color::Black(), true, false}}) {
    auto win = OpenTestWindow(320, 240);
    if (!win) return;
    RenderBackend& r = win->Renderer();
    RenderFrame frame;
    frame.backgroundWhenNoCamera = c.background;
    ImageLook bar;
    bar.color = Color(0, 1, 0);
    if (c.canvasFirst) BuildImageGeometry(bar, Rect(0, 0, 320, 20), frame.overlay);
    r.Render(frame);
    EXPECT_EQ(r.stats().skipped, c.skippedBefore) << c.name;
    Pixels p;
    ASSERT_TRUE(r.ReadPixels(p.rgba, p.w, p.h)) << c.name;
    ASSERT_EQ(p.rgba.size(), 320u * 240 * 4) << c.name;
    const uint8_t* px = p.At(160, 120);
    EXPECT_NEAR(px[0], std::lround(c.background.r * 255), 2) << c.name;
    EXPECT_EQ(px[3], 255) << c.name;
    if (c.canvasFirst) {
      EXPECT_GT(p.At(160, 10)[1], 200) << c.name << ": the canvas is drawn";
    }

    // A picture, then nothing again: the nothing is drawn over it.
    frame.overlay.Clear();
    BuildImageGeometry(bar, Rect(0, 0, 320, 240), frame.overlay);
    r.Render(frame);
    EXPECT_FALSE(r.stats().skipped) << c.name;
    frame.overlay.Clear();
    r.Render(frame);
    EXPECT_FALSE(r.stats().skipped) << c.name << ": an empty frame after a picture";
    ASSERT_TRUE(r.ReadPixels(p.rgba, p.w, p.h)) << c.name;
    EXPECT_NEAR(p.At(160, 120)[1], std::lround(c.background.g * 255), 2)
        << c.name << ": the picture is gone";
  }
}

// An object moving where no camera can see it (behind, beside, past the draw distance) leaves
// the window as it is; once it moves into the view the frame is drawn again.
TEST(RenderGLCache, ObjectsMovingOutOfViewDoNotRedraw) {
  auto win = OpenTestWindow(320, 240);
  if (!win) return;
  QualitySettings::SetQualityLevel(3);
  auto box = meshes::Box({1, 1, 1});
  Material red(Color(1, 0, 0)), blue(Color(0, 0, 1));
  RenderFrame frame;
  frame.cameras.push_back(FacingPass(box.get(), &red));
  DrawItem unseen;
  unseen.mesh = box.get();
  unseen.material = &blue;
  frame.cameras[0].items.push_back(unseen);
  RenderBackend& r = win->Renderer();
  const Vector3 outOfView[] = {{0, 0, -20}, {30, 0, 0}, {0, -30, 5}, {0, 0, 2000}};
  frame.cameras[0].items[1].model = Matrix4x4::TRS(outOfView[0], {}, Vector3::One());
  r.Render(frame);
  for (float turn : {10.0f, 20.0f}) {
    for (const Vector3& at : outOfView) {
      frame.cameras[0].items[1].model =
          Matrix4x4::TRS(at, Quaternion::Euler(0, turn, 0), Vector3::One());
      r.Render(frame);
      EXPECT_TRUE(r.stats().skipped) << at.x << " " << at.y << " " << at.z;
    }
  }
  frame.cameras[0].items[1].model = Matrix4x4::TRS({2, 1.5f, 0}, {}, Vector3::One());
  r.Render(frame);
  EXPECT_FALSE(r.stats().skipped);
  EXPECT_EQ(r.stats().itemsDrawn, 2);
  Pixels p;
  ASSERT_TRUE(r.ReadPixels(p.rgba, p.w, p.h));
  int blueSeen = 0;
  for (int y = 0; y < p.h; ++y)
    for (int x = 0; x < p.w; ++x) blueSeen += p.At(x, y)[2] > 150 && p.At(x, y)[0] < 60;
  EXPECT_GT(blueSeen, 100) << "the object that came into view is drawn";
}

namespace {

void MovedObjectsRedrawOnlyTheirBox(RenderBackend& r, bool firstKept) {
  auto box = meshes::Box({1, 1, 1});
  Material red(Color(1, 0, 0)), blue(Color(0, 0, 1));
  RenderFrame frame;
  CameraPass pass = FacingPass(box.get(), &red);
  pass.items[0].model = Matrix4x4::TRS({-1.5f, 0, 0}, {}, Vector3::One());
  DrawItem still;
  still.mesh = box.get();
  still.material = &blue;
  still.model = Matrix4x4::TRS({2, 1, 0}, {}, Vector3::One());
  pass.items.push_back(still);
  frame.cameras.push_back(pass);
  // A translucent panel across the whole window, as the menus have.
  ImageLook panel;
  panel.color = Color(0, 0, 0, 0.4f);
  BuildImageGeometry(panel, Rect(0, 0, 320, 240), frame.overlay);

  auto read = [&] {
    Pixels p;
    EXPECT_TRUE(r.ReadPixels(p.rgba, p.w, p.h));
    return p;
  };
  r.Render(frame);
  EXPECT_FALSE(r.stats().partial) << "the first frame draws everything";
  // The multisampled picture is kept from the first frame; straight to the window, the second
  // frame of the same layout keeps its picture for the frames after it.
  const Quaternion turns[] = {Quaternion::Euler(0, 10, 0), Quaternion::Euler(0, 30, 0),
                              Quaternion::Euler(20, 60, 0)};
  for (const Quaternion& turn : turns) {
    frame.cameras[0].items[0].model = Matrix4x4::TRS({-1.0f, -0.3f, 0}, turn, Vector3::One());
    r.Render(frame);
    EXPECT_EQ(r.stats().partial, firstKept || &turn != &turns[0]);
    Pixels part = read();
    r.Invalidate();
    r.Render(frame);
    EXPECT_FALSE(r.stats().partial);
    Pixels full = read();
    ASSERT_EQ(part.rgba.size(), full.rgba.size());
    size_t differing = 0;
    for (size_t i = 0; i < part.rgba.size(); ++i) differing += part.rgba[i] != full.rgba[i];
    EXPECT_EQ(differing, 0u) << "the partial redraw differs from the full one";
  }
  // A moved camera changes every pixel.
  frame.cameras[0].view.position = {0.5f, 0, -6};
  r.Render(frame);
  EXPECT_FALSE(r.stats().partial);
}

}  // namespace

// A frame in which only some objects moved redraws just the box they covered before and cover
// now, under the UI; the picture must equal a full redraw of the same frame. Straight to the
// window (normal level) and through the multisampled picture (high level).
// Both with a window that presents boxes (never swapping its back buffer, which then takes
// only the box of each partial frame) and with one that swaps; under an X server with
// software GL the two differ, elsewhere both swap.
TEST(RenderGLCache, MovedObjectsRedrawOnlyTheirBox) {
  for (bool boxes : {false, true}) {
    SCOPED_TRACE(boxes ? "boxes asked for" : "swapping");
    auto win = OpenTestWindow(320, 240, false, boxes);
    if (!win) return;
    if (!boxes) {
      EXPECT_FALSE(win->presentsBoxes());
    }
    for (int level : {3, 5}) {
      SCOPED_TRACE(level);
      QualitySettings::SetQualityLevel(level);
      win->Renderer().ApplySettings(QualitySettings::current());
      MovedObjectsRedrawOnlyTheirBox(win->Renderer(), level == 5);
      win->Present();
    }
  }
}

// A camera wholly drawn over by a later one is not drawn, at any quality level (straight to
// the window, kept picture, offscreen): the picture is the later camera's alone, except for
// the covered camera's canvases, which still show over it.
TEST(RenderGLCovered, ACoveredCameraDrawsOnlyItsCanvases) {
  auto win = OpenTestWindow(320, 240);
  if (!win) return;
  auto box = meshes::Box({2, 2, 2});
  Material red(Color(1, 0, 0)), green(Color(0, 1, 0));
  RenderFrame frame;
  frame.cameras.push_back(FacingPass(box.get(), &red));
  frame.cameras[0].covered = true;
  ImageLook tag;
  tag.color = Color(1, 1, 0);
  BuildImageGeometry(tag, Rect(10, 10, 40, 40), frame.cameras[0].ui);
  CameraPass top = FacingPass(box.get(), &green);
  top.items[0].model = Matrix4x4::TRS({2.5f, 0, 0}, {}, Vector3::One());
  top.clearSky = false;
  top.clearColor = Color(0, 0, 1);
  frame.cameras.push_back(top);
  RenderBackend& r = win->Renderer();
  for (int level : {0, 3, 5}) {
    QualitySettings::SetQualityLevel(level);
    r.ApplySettings(QualitySettings::current());
    for (int i = 0; i < 2; ++i) {  // the second frame of a layout goes to the kept picture
      r.Invalidate();
      r.Render(frame);
      EXPECT_EQ(r.stats().itemsDrawn, 1) << level;
      Pixels p;
      ASSERT_TRUE(r.ReadPixels(p.rgba, p.w, p.h));
      const uint8_t* middle = p.At(160, 120);
      EXPECT_LT(middle[0], 40) << level << ": the covered camera's red box is not drawn";
      EXPECT_GT(middle[2], 200) << level << ": the later camera's clear is there instead";
      const uint8_t* corner = p.At(30, 30);
      EXPECT_GT(corner[0], 200) << level << ": the covered camera's canvas still shows";
      EXPECT_GT(corner[1], 200) << level;
    }
  }
}

// Textured materials sample a mipmap chain built when the texture is first drawn: a far,
// small checker face shows the mean of its two greys (a missing level would draw black).
TEST(RenderGLTextures, FarCheckerShowsTheMeanOfItsLevels) {
  auto win = OpenTestWindow(320, 240);
  if (!win) return;
  QualitySettings::SetQualityLevel(3);
  auto box = meshes::Box({2, 2, 2});
  Material checker(Color::White(), ProceduralTexture::Checker);
  checker.unlit = true;
  checker.textureScale = 16.0f;
  RenderFrame frame;
  CameraPass pass = FacingPass(box.get(), &checker);
  pass.environment.fog = false;
  frame.cameras.push_back(pass);
  win->Renderer().Render(frame);
  Pixels p;
  ASSERT_TRUE(win->Renderer().ReadPixels(p.rgba, p.w, p.h));
  // Checker greys 1.0 and 0.72: their mean is about 219 of 255.
  for (int x : {150, 160, 170}) {
    const uint8_t* c = p.At(x, 120);
    EXPECT_NEAR(c[0], 219, 12) << "at x " << x;
    EXPECT_EQ(c[0], c[2]);
  }
}

// The three quality levels the game offers draw the same frame visibly apart: low draws the
// checker flat in its mean grey and culls a box 300 units away, normal draws the texture and
// the far box with hard edges, high smooths the edges.
TEST(RenderGLQuality, LowNormalHighDrawTheSameFrameApart) {
  auto win = OpenTestWindow(320, 240);
  if (!win) return;
  const int before = QualitySettings::GetQualityLevel();
  auto box = meshes::Box({2, 2, 2});
  Material checker(Color::White(), ProceduralTexture::Checker);
  checker.unlit = true;
  Material red(Color(1, 0, 0));
  red.unlit = true;
  RenderFrame frame;
  CameraPass pass = FacingPass(box.get(), &checker);
  pass.environment.fog = false;
  DrawItem far;
  far.mesh = box.get();
  far.material = &red;
  far.model = Matrix4x4::TRS({-120, 0, 300}, {}, {15, 15, 15});
  pass.items.push_back(far);
  frame.cameras.push_back(pass);
  // A turned white box on black: its slanted edges show the smoothing.
  RenderFrame edges;
  CameraPass turned = FacingPass(box.get(), &checker);
  Material white(Color::White());
  white.unlit = true;
  turned.items[0].material = &white;
  turned.items[0].model = Matrix4x4::TRS({}, Quaternion::Euler(0, 0, 30), Vector3::One());
  turned.clearSky = false;
  turned.clearColor = Color::Black();
  edges.cameras.push_back(turned);

  struct Seen {
    int greys = 0;        // distinct greys on the checker face
    bool farBox = false;  // the far red box is drawn
    int softEdge = 0;     // pixels between black and white round the turned box
  };
  auto look = [&](int level) {
    QualitySettings::SetQualityLevel(level);
    Seen seen;
    RenderBackend& r = win->Renderer();
    r.Render(frame);
    Pixels p;
    EXPECT_TRUE(r.ReadPixels(p.rgba, p.w, p.h));
    bool grey[256] = {};
    for (int y = 100; y < 140; ++y)
      for (int x = 140; x < 180; ++x) grey[p.At(x, y)[0]] = true;
    for (bool g : grey) seen.greys += g;
    const uint8_t* farPixel = p.At(78, 120);
    seen.farBox = farPixel[0] > 200 && farPixel[1] < 60;
    r.Render(edges);
    EXPECT_TRUE(r.ReadPixels(p.rgba, p.w, p.h));
    for (int y = 0; y < p.h; ++y)
      for (int x = 0; x < p.w; ++x) seen.softEdge += p.At(x, y)[0] > 30 && p.At(x, y)[0] < 225;
    return seen;
  };
  Seen low = look(1), normal = look(3), high = look(5);
  QualitySettings::SetQualityLevel(before);

  EXPECT_EQ(low.greys, 1) << "low draws the checker flat";
  EXPECT_GE(normal.greys, 2) << "normal draws the texture";
  EXPECT_GE(high.greys, 2);
  EXPECT_FALSE(low.farBox) << "beyond low's draw distance";
  EXPECT_TRUE(normal.farBox);
  EXPECT_TRUE(high.farBox);
  EXPECT_LT(normal.softEdge, 10) << "normal draws hard edges";
  EXPECT_GT(high.softEdge, 4 * std::max(normal.softEdge, 10)) << "high smooths them";
}
