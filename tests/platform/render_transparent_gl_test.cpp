// Translucent materials (the ghost of a best run is drawn with them): blended over what is
// behind them whatever order they come in, and never hiding what lies behind.

#include <gtest/gtest.h>

#include <cstdlib>

#include "platform/render.h"
#include "support/gl_test_window.h"

using namespace engine;

namespace {

using test_support::OpenTestWindow;

DrawItem Item(const Mesh* mesh, const Material* material, Vector3 at) {
  DrawItem item;
  item.mesh = mesh;
  item.material = material;
  item.model = Matrix4x4::TRS(at, Quaternion::Identity(), {1, 1, 1});
  return item;
}

}  // namespace

// A half-see-through blue box in front of an opaque red one, on black: where they overlap
// both colours show, beside the red box the blue one blends with the black, and the red box
// alone is untouched. The translucent box comes first in the list, before the box behind it.
TEST(RenderGLTransparent, ATranslucentBoxBlendsOverWhatIsBehindIt) {
  auto win = OpenTestWindow(320, 240);
  if (!win) return;
  QualitySettings::SetQualityLevel(3);
  auto box = meshes::Box({2, 2, 2});
  Material red(Color(1, 0, 0));
  red.unlit = true;
  Material glass(Color(0, 0, 1, 0.5f));
  glass.unlit = true;
  glass.transparent = true;
  CameraPass pass;
  pass.view.position = {0, 0, -6};
  pass.view.screenWidth = 320;
  pass.view.screenHeight = 240;
  pass.clearSky = false;
  pass.clearColor = Color::Black();
  pass.environment.ambient = Color::Black();
  pass.environment.fog = false;
  pass.items.push_back(Item(box.get(), &glass, {-0.8f, 0, 0}));
  pass.items.push_back(Item(box.get(), &red, {0.8f, 0, 3}));
  RenderFrame frame;
  frame.cameras.push_back(pass);
  win->Renderer().Render(frame);
  std::vector<uint8_t> rgba;
  int w = 0, h = 0;
  ASSERT_TRUE(win->Renderer().ReadPixels(rgba, w, h));
  auto at = [&](int x, int y) { return &rgba[((h - 1 - y) * w + x) * 4]; };
  const uint8_t* both = at(158, 120);
  EXPECT_NEAR(both[0], 128, 12) << "the red box shows through";
  EXPECT_NEAR(both[2], 128, 12) << "the blue box over it";
  const uint8_t* blueOnly = at(120, 120);
  EXPECT_LT(blueOnly[0], 10);
  EXPECT_NEAR(blueOnly[2], 128, 12);
  const uint8_t* redOnly = at(190, 120);
  EXPECT_GT(redOnly[0], 245);
  EXPECT_LT(redOnly[2], 10);
}
