#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "platform/render.h"
#include "platform/ui.h"
#include "platform/ui_navigation.h"
#include "platform/ui_scroll.h"
#include "support/gl_test_window.h"
#include "support/test_world.h"

using namespace engine;

namespace {

using test_support::OpenTestWindow;

GameObject& Widget(std::string name, Transform& parent, Vector2 corner, Vector2 size,
                   Vector2 pos = {}) {
  GameObject& go = CreateGameObject(std::move(name), &parent);
  go.AddComponent<RectTransform>()->Anchor(corner, size, pos);
  return go;
}

}  // namespace

// Buttons scrolled half out of a masked view are cut at its edges on screen: the backdrop
// shows where they would stick out.
TEST(UIScrollGL, TheMaskCutsButtonsAtTheViewEdges) {
  auto win = OpenTestWindow(960, 540);
  if (!win) return;
  testing_support::TestWorld tw;
  Screen::SetSize(win->width(), win->height());
  const Color backdrop(0.1f, 0.6f, 0.2f), panel(0.15f, 0.15f, 0.2f), face(0.95f, 0.55f, 0.1f);
  GameObject& canvasObj = CreateGameObject("Canvas");
  canvasObj.AddComponent<Canvas>();
  canvasObj.AddComponent<RectTransform>()->Stretch();
  GameObject& back = Widget("Backdrop", canvasObj.transform(), {0, 0}, {1920, 1080});
  back.AddComponent<Image>(backdrop);
  // The view spans reference x 360..1560, y 240..840.
  GameObject& view = Widget("View", canvasObj.transform(), {0, 0}, {1200, 600}, {360, 240});
  view.AddComponent<Image>(panel);
  view.AddComponent<RectMask2D>();
  auto* scroll = view.AddComponent<ScrollRect>();
  scroll->horizontal = false;
  GameObject& content = Widget("Content", view.transform(), {0, 1}, {1200, 1400});
  scroll->content = content.GetComponent<RectTransform>();
  std::vector<Button*> buttons;
  for (int i = 0; i < 18; ++i) {
    GameObject& b = Widget("Level" + std::to_string(i), content.transform(), {0, 1}, {350, 180},
                           {25 + 400.0f * (i % 3), -20 - 230.0f * (i / 3)});
    b.AddComponent<Image>(face, sprites::Get("UISprite"))->type = ImageType::Sliced;
    buttons.push_back(b.AddComponent<Button>());
    auto* label = Widget("Label", b.transform(), {0.5f, 0.5f}, {300, 120})
                      .AddComponent<Text>(std::to_string(i + 1), 72, TextAnchor::MiddleCenter);
    label->color = Color::White();
  }
  // Scrolled so that row 0 sticks out above the view and row 3 below it.
  scroll->content->anchoredPosition.y = 150;
  tw.Frames(1);
  UINavigation::Select(buttons[4]);

  RenderFrame frame;
  BuildCanvases(frame.overlay, [](Camera&) { return nullptr; });
  win->Renderer().Render(frame);
  std::vector<uint8_t> rgba;
  int w = 0, h = 0;
  ASSERT_TRUE(win->Renderer().ReadPixels(rgba, w, h));
  WritePng("ui_scroll_gl_test.png", rgba, w, h);
  // Reference units to pixels: the window is half the reference size.
  auto at = [&](float rx, float ry) {
    int x = static_cast<int>(rx / 2), y = static_cast<int>(ry / 2);
    const uint8_t* p = &rgba[((h - 1 - y) * w + x) * 4];
    return Color(p[0] / 255.0f, p[1] / 255.0f, p[2] / 255.0f);
  };
  auto near = [](Color a, Color b) {
    return std::fabs(a.r - b.r) < 0.03f && std::fabs(a.g - b.g) < 0.03f &&
           std::fabs(a.b - b.b) < 0.03f;
  };
  // Row 0 spans y 790..970 (the view's top is 840), row 3 spans 100..280 (its bottom is
  // 240), row 4 lies wholly below; the left column spans x 385..735. The samples keep
  // clear of the labels and the rounded corners.
  struct Probe {
    float x, y;
    Color want;
    const char* where;
  } probes[] = {
      {450, 830, face, "row 0 inside the view"},   {450, 860, backdrop, "row 0 above the view"},
      {450, 260, face, "row 3 inside the view"},   {450, 225, backdrop, "row 3 below the view"},
      {1000, 30, backdrop, "row 4, wholly below"}, {370, 600, panel, "the view's own panel"},
  };
  for (const Probe& p : probes) {
    Color got = at(p.x, p.y);
    EXPECT_TRUE(near(got, p.want)) << p.where << ": " << got.r << " " << got.g << " " << got.b;
  }
}
