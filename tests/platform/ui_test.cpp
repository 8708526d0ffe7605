/*
 * Checks the UI layer from placement to drawing: where rects land, what a pointer hits, how
 * presses become clicks and drags, and what geometry fills and text produce. UITest sets up a 1920
 * x 1080 screen with one canvas, and its helpers hang widgets on that canvas and queue input.
 * Pointer effects need a frame run after the input is queued, while placement, raycasts and canvas
 * scale are read straight after a change. The fill and text tests need no world and call the
 * geometry functions directly. Coordinates are screen pixels, with y going up from the bottom.
 */
#include "platform/ui.h"

#include <gtest/gtest.h>

#include <cmath>

#include "platform/input.h"
#include "platform/render.h"
#include "support/test_world.h"

using namespace engine;

namespace {

// Shoelace formula: sums the cross products of neighbouring corners and halves the result. The
// modulo joins the last corner to the first, and the absolute value makes the winding direction
// irrelevant. An empty polygon gives 0, since the loop body does not run.
float PolygonArea(const std::vector<Vector2>& p) {
  float a = 0;
  for (size_t i = 0; i < p.size(); ++i) {
    const Vector2 &u = p[i], &v = p[(i + 1) % p.size()];
    a += u.x * v.y - v.x * u.y;
  }
  return std::fabs(a) * 0.5f;
}

// A handler that counts what reaches it.
class Counter : public Component {
 public:
  int downs = 0, ups = 0, clicks = 0, drags = 0;
  void OnPointerDown(PointerEventData&) override { ++downs; }
  void OnPointerUp(PointerEventData&) override { ++ups; }
  void OnPointerClick(PointerEventData&) override { ++clicks; }
  void OnDrag(PointerEventData&) override { ++drags; }
};

// Target for bound button calls. Its methods take nothing, an int, a string and a pointer, and
// each logs its argument, so one list shows both the order of calls and the values that arrived.
class Menu : public Component {
 public:
  std::vector<std::string> calls;
  void Play() { calls.push_back("Play"); }
  void Level(int i) { calls.push_back("Level " + std::to_string(i)); }
  void Say(std::string s) { calls.push_back("Say " + s); }
  void Pressed(Button* b) { calls.push_back("Button " + b->gameObject().name); }
};

class UITest : public testing_support::WorldTest {
 protected:
  void SetUp() override {
    Screen::SetSize(1920, 1080);
    tw.world().AddSystem<InputSystem>();
    tw.world().AddSystem<UISystem>();
    canvasObject = &CreateGameObject("Canvas");
    canvas = canvasObject->AddComponent<Canvas>();
    canvasObject->AddComponent<RectTransform>()->Stretch();
  }
  // A test may resize the screen, and the size is set through a static call, so it is put back for
  // whatever runs next.
  void TearDown() override { Screen::SetSize(1920, 1080); }

  // Hangs a widget on the given parent, or on the canvas when parent is null. The tests count on
  // the pivot sitting at the same fraction as the anchor: with anchor {0, 0}, pos is the widget's
  // lower-left corner, and with {1, 1} it hangs down-left of the parent's top-right corner.
  GameObject& Widget(std::string name, Transform* parent, Vector2 anchor, Vector2 size,
                     Vector2 pos = {}) {
    GameObject& go =
        CreateGameObject(std::move(name), parent ? parent : &canvasObject->transform());
    go.AddComponent<RectTransform>()->Anchor(anchor, size, pos);
    return go;
  }
  // The image gives the pointer something to hit. At pos {100, 100} the default size spans x 100
  // to 300 and y 100 to 180, so the centre is {200, 140}.
  GameObject& MakeButton(std::string name, Vector2 pos, Vector2 size = {200, 80}) {
    GameObject& go = Widget(std::move(name), nullptr, {0, 0}, size, pos);
    go.AddComponent<Image>(Color::White());
    go.AddComponent<Button>();
    return go;
  }
  // Press and release are split over two frames, so the UI sees the button held before it sees it
  // let go. The move is queued first so that the press lands at p.
  void Tap(Vector2 p) {
    Input::QueueMouseMove(p);
    Input::QueueMouseButton(0, true);
    tw.Frames(1);
    Input::QueueMouseButton(0, false);
    tw.Frames(1);
  }

  GameObject* canvasObject = nullptr;
  Canvas* canvas = nullptr;
};

}  // namespace

TEST_F(UITest, AnchorsPivotAndStretchPlaceRects) {
  // The anchors span a box in the parent, sizeDelta is added to the size of that box, and the
  // pivot is the point of the rect that pos places. In the fourth case the anchors span the whole
  // screen, so -40 gives 1920 - 40 = 1880 wide, starting at 20. In the last they span only the top
  // edge, so the height is 120 and the pivot at the top puts y at 1080 - 120 = 960.
  struct Case {
    Vector2 anchorMin, anchorMax, pivot, pos, size;
    Rect want;
  } cases[] = {
      {{0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {200, 100}, {860, 490, 200, 100}},
      {{0, 0}, {0, 0}, {0, 0}, {10, 20}, {200, 100}, {10, 20, 200, 100}},
      {{1, 1}, {1, 1}, {1, 1}, {-10, -10}, {50, 50}, {1860, 1020, 50, 50}},
      {{0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {-40, -40}, {20, 20, 1880, 1040}},
      {{0, 1}, {1, 1}, {0.5f, 1}, {0, 0}, {0, 120}, {0, 960, 1920, 120}},
  };
  for (const Case& c : cases) {
    GameObject& go = CreateGameObject("W", &canvasObject->transform());
    auto* rt = go.AddComponent<RectTransform>();
    rt->anchorMin = c.anchorMin;
    rt->anchorMax = c.anchorMax;
    rt->pivot = c.pivot;
    rt->anchoredPosition = c.pos;
    rt->sizeDelta = c.size;
    Rect r = PlacementOf(go).rect;
    EXPECT_NEAR(r.x, c.want.x, 1e-3);
    EXPECT_NEAR(r.y, c.want.y, 1e-3);
    EXPECT_NEAR(r.width, c.want.width, 1e-3);
    EXPECT_NEAR(r.height, c.want.height, 1e-3);
  }
}

TEST_F(UITest, CanvasScalesFromTheReferenceResolution) {
  Screen::SetSize(1280, 720);
  // 1280 / 1920 and 720 / 1080 are both 2/3, so the balance between width and height plays no part
  // here.
  EXPECT_NEAR(canvas->scaleFactor(), 2.0f / 3.0f, 1e-4);
  GameObject& go = Widget("Box", nullptr, {1, 0}, {300, 150}, {-100, 50});
  go.GetComponent<RectTransform>()->pivot = {1, 0};
  Rect r = PlacementOf(go).rect;
  // Offsets scale along with sizes: the 100 unit gap to the right edge becomes 66.7 px, and the
  // width of 300 becomes 200.
  EXPECT_NEAR(r.xMax(), 1280 - 100 * 2.0f / 3.0f, 1e-3);
  EXPECT_NEAR(r.y, 50 * 2.0f / 3.0f, 1e-3);
  EXPECT_NEAR(r.width, 200, 1e-3);
  // A wider screen than the reference: the middle of width and height scales, as configured.
  Screen::SetSize(2560, 1080);
  canvas->matchWidthOrHeight = 1.0f;
  // Matching height alone gives 1080 / 1080 = 1. Matching width alone, below, gives 2560 / 1920 =
  // 1.33.
  EXPECT_NEAR(canvas->scaleFactor(), 1.0f, 1e-4);
  canvas->matchWidthOrHeight = 0.0f;
  EXPECT_NEAR(canvas->scaleFactor(), 2560.0f / 1920, 1e-4);
}

TEST_F(UITest, NestedRectsFollowParentsScaleAndRotation) {
  GameObject& panel = Widget("Panel", nullptr, {0.5f, 0.5f}, {400, 400});
  panel.transform().SetLocalScale({0.5f, 0.5f, 1});
  GameObject& child = Widget("Child", &panel.transform(), {1, 1}, {100, 100});
  ScreenPlacement p = PlacementOf(child);
  // The panel is 200 px wide around the centre; the child's centre sits on its top-right corner.
  EXPECT_NEAR(p.pivot.x, 1060, 1e-3);
  // The halved panel spans x 860 to 1060 and y 440 to 640. The child inherits the scale, so its
  // 100 units come out as 50 px.
  EXPECT_NEAR(p.pivot.y, 640, 1e-3);
  EXPECT_NEAR(p.rect.width, 50, 1e-3);
  // A quarter turn anticlockwise about the centre {960, 540} takes the corner offset (100, 100) to
  // (-100, 100), which is {860, 640}.
  panel.transform().SetLocalEulerAngles({0, 0, 90});
  p = PlacementOf(child);
  EXPECT_NEAR(p.pivot.x, 860, 1e-2);
  EXPECT_NEAR(p.pivot.y, 640, 1e-2);
  // The child hangs down-left of its pivot; turned a quarter anticlockwise it hangs down-right.
  EXPECT_TRUE(p.Contains({870, 630}));
  EXPECT_FALSE(p.Contains({850, 630}));
}

TEST_F(UITest, RaycastFindsTheTopMostTargetAndRespectsFlags) {
  GameObject& back = Widget("Back", nullptr, {0.5f, 0.5f}, {800, 800});
  back.AddComponent<Image>();
  GameObject& front = Widget("Front", nullptr, {0.5f, 0.5f}, {200, 200});
  Image* frontImage = front.AddComponent<Image>();
  Vector2 centre{960, 540};
  // Both images cover the centre and share a canvas, so the later sibling wins.
  EXPECT_EQ(EventSystem::RaycastTop(centre), &front);
  EXPECT_EQ(EventSystem::RaycastAll(centre).size(), 2u);
  frontImage->raycastTarget = false;
  EXPECT_EQ(EventSystem::RaycastTop(centre), &back);
  // The flag is restored before the object is switched off, so the next result comes from the
  // inactive object alone.
  frontImage->raycastTarget = true;
  front.SetActive(false);
  EXPECT_EQ(EventSystem::RaycastTop(centre), &back);
  // The group is on the back object itself and takes its image out of raycasts. With the front one
  // inactive, nothing is left to hit.
  back.AddComponent<CanvasGroup>()->blocksRaycasts = false;
  EXPECT_EQ(EventSystem::RaycastTop(centre), nullptr);
  EXPECT_EQ(EventSystem::RaycastTop({5, 5}), nullptr);

  // A later canvas with a higher sorting order is on top.
  GameObject& popup = CreateGameObject("Popup");
  popup.AddComponent<Canvas>()->sortingOrder = 5;
  // No RectTransform is added by hand to the popup or its cover, and the cover is still expected
  // to be hit at the screen's centre.
  GameObject& cover = CreateGameObject("Cover", &popup.transform());
  cover.AddComponent<Image>();
  EXPECT_EQ(EventSystem::RaycastTop(centre), &cover);
}

TEST_F(UITest, ClickReachesTheButtonThroughItsLabel) {
  GameObject& b = MakeButton("PlayButton", {100, 100});
  GameObject& label = Widget("Label", &b.transform(), {0.5f, 0.5f}, {180, 60});
  label.AddComponent<Text>("Play");
  Menu* menu = CreateGameObject("MainMenuController").AddComponent<Menu>();
  Button* button = b.GetComponent<Button>();
  // Arguments are bound when the call is added and passed on at the click. The calls are expected
  // to run in the order they were added.
  button->onClick.AddCall(menu, &Menu::Play);
  button->onClick.AddCall(menu, &Menu::Level, 3);
  button->onClick.AddCall(menu, &Menu::Say, std::string("hi"));
  button->onClick.AddCall(menu, &Menu::Pressed, button);
  int listened = 0;
  button->onClick.AddListener([&] { ++listened; });

  Vector2 centre{200, 140};
  // The label is the top-most hit and has no click handler of its own, so the click has to travel
  // up to the button on its parent.
  EXPECT_EQ(EventSystem::RaycastTop(centre), &label);
  Tap(centre);
  EXPECT_EQ(menu->calls,
            (std::vector<std::string>{"Play", "Level 3", "Say hi", "Button PlayButton"}));
  EXPECT_EQ(listened, 1);

  // The log is emptied so that the check below sees only what the second tap adds.
  menu->calls.clear();
  button->SetInteractable(false);
  Tap(centre);
  EXPECT_TRUE(menu->calls.empty());
  EXPECT_EQ(button->state(), SelectionState::Disabled);
}

TEST_F(UITest, ButtonLooksFollowItsState) {
  GameObject& b = MakeButton("B", {100, 100});
  Button* button = b.GetComponent<Button>();
  // The pointer starts well off the button, so Normal is seen before any hover.
  Input::QueueMouseMove({500, 500});
  tw.Frames(1);
  EXPECT_EQ(button->state(), SelectionState::Normal);
  Input::QueueMouseMove({200, 140});
  tw.Frames(1);
  EXPECT_EQ(button->state(), SelectionState::Highlighted);
  Input::QueueMouseButton(0, true);
  tw.Frames(1);
  EXPECT_EQ(button->state(), SelectionState::Pressed);
  EXPECT_EQ(button->CurrentTint(), button->colors.pressedColor);
  Input::QueueMouseButton(0, false);
  tw.Frames(1);
  EXPECT_EQ(button->state(), SelectionState::Highlighted);
  // A group that is not interactable disables the button beneath it, and the state shows this at
  // once, with no frame in between.
  b.AddComponent<CanvasGroup>()->interactable = false;
  EXPECT_EQ(button->state(), SelectionState::Disabled);

  // The tint reaches the drawn image, also when the button was added before its image.
  GameObject& late = Widget("Late", nullptr, {0, 0}, {100, 100}, {1000, 100});
  Button* lateButton = late.AddComponent<Button>();
  late.AddComponent<Image>(Color::White());
  lateButton->SetInteractable(false);
  UIDrawList list;
  BuildCanvases(list, [](Camera&) { return nullptr; });
  bool dimmed = false;
  // Both buttons are disabled by now, so colour alone would not tell them apart. The x range 1000
  // to 1100 picks out the late one, as the first ends at 300. Its image is white, so the vertex
  // colour is expected to be the tint itself.
  for (const UIVertex& v : list.vertices)
    if (v.position.x >= 1000 && v.position.x <= 1100 &&
        v.color == PackColor(lateButton->colors.disabledColor))
      dimmed = true;
  EXPECT_TRUE(dimmed);
}

TEST_F(UITest, ReleaseElsewhereIsNoClickAndDragsStartPastTheThreshold) {
  // The pad spans 200 to 600 on both axes, so the press at {400, 400} is in its middle.
  GameObject& pad = Widget("Pad", nullptr, {0, 0}, {400, 400}, {200, 200});
  pad.AddComponent<Image>();
  Counter* c = pad.AddComponent<Counter>();
  Input::QueueMouseMove({400, 400});
  Input::QueueMouseButton(0, true);
  tw.Frames(1);
  EXPECT_EQ(c->downs, 1);
  Input::QueueMouseMove({405, 400});
  tw.Frames(1);
  EXPECT_EQ(c->drags, 0) << "within the drag threshold";
  // This is about 63 px from the press point, against 5 px for the move before, which was too
  // short to start a drag.
  Input::QueueMouseMove({460, 420});
  tw.Frames(1);
  EXPECT_EQ(c->drags, 1);
  Input::QueueMouseMove({1500, 900});
  tw.Frames(1);
  EXPECT_EQ(c->drags, 2) << "drags follow the press target off its rect";
  // The release happens far off the pad. The press target still gets its pointer up, but no click,
  // as the pointer is no longer over it.
  Input::QueueMouseButton(0, false);
  tw.Frames(1);
  EXPECT_EQ(c->ups, 1);
  EXPECT_EQ(c->clicks, 0);
}

TEST_F(UITest, AButtonShownAgainUnderAHeldPointerTakesNoClickFromThatPress) {
  // How the button goes away and comes back while the pointer is held on it.
  struct Case {
    const char* name;
    bool touch;
    bool sameFrame;  // hidden and shown again within one frame
    bool viaParent;  // its panel is hidden, not the button itself
  } cases[] = {
      {"mouse, the button itself, frames apart", false, false, false},
      {"mouse, its panel, within a frame", false, true, true},
      {"finger, its panel, frames apart", true, false, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The panel has no image, so it cannot take the press itself. It is there to be hidden as the
    // button's parent.
    GameObject& panel = Widget("Panel", nullptr, {0, 0}, {1920, 1080});
    GameObject& go = Widget("Close", &panel.transform(), {0, 0}, {200, 80}, {400, 400});
    go.AddComponent<Image>(Color::White());
    int clicks = 0;
    go.AddComponent<Button>()->onClick.AddListener([&] { ++clicks; });
    GameObject& toggled = c.viaParent ? panel : go;
    // This is the button's lower-left corner, so a point on the edge has to count as inside for
    // the second press to click.
    Vector2 at{400, 400};
    // Each case sticks to one kind of pointer, and the finger cases use id 0 for both presses, so
    // a block on the first press must not outlive it.
    auto down = [&] {
      if (c.touch)
        Input::QueueTouchDown(0, at);
      else
        Input::QueueMouseMove(at), Input::QueueMouseButton(0, true);
      tw.Frames(1);
    };
    auto up = [&] {
      if (c.touch)
        Input::QueueTouchUp(0, at);
      else
        Input::QueueMouseButton(0, false);
      tw.Frames(1);
    };
    down();
    toggled.SetActive(false);
    // Skipping these frames leaves the button hidden and shown again before the UI runs, so
    // looking once a frame at whether it is active would miss the change.
    if (!c.sameFrame) tw.Frames(2);
    toggled.SetActive(true);
    // Runs a frame with the button back and the pointer still down, so that the release comes to a
    // button that is showing.
    tw.Frames(1);
    up();
    EXPECT_EQ(clicks, 0) << "the press began before the button was shown again";
    down();
    up();
    EXPECT_EQ(clicks, 1) << "a press that began while it showed clicks";
    // The listener refers to this iteration's clicks, and the old button would share its place
    // with the next one. The frame lets the destruction happen before the loop goes on.
    Destroy(&panel);
    tw.Frames(1);
  }
}

TEST_F(UITest, TouchesAreSeparatePointers) {
  GameObject& left = Widget("Left", nullptr, {0, 0}, {300, 300}, {0, 0});
  left.AddComponent<Image>();
  Counter* l = left.AddComponent<Counter>();
  GameObject& right = Widget("Right", nullptr, {0, 0}, {300, 300}, {1000, 0});
  right.AddComponent<Image>();
  Counter* r = right.AddComponent<Counter>();
  Input::QueueTouchDown(0, {100, 100});
  Input::QueueTouchDown(1, {1100, 100});
  tw.Frames(1);
  EXPECT_EQ(l->downs, 1);
  EXPECT_EQ(r->downs, 1);
  // The argument is the touch id. Finger 1 rests on the right pad, while no finger 7 ever touched
  // the screen.
  EXPECT_TRUE(EventSystem::IsPointerOverGameObject(1));
  EXPECT_FALSE(EventSystem::IsPointerOverGameObject(7));
  // Lifting finger 1 where it went down makes a click on the right pad, and the left pad's press
  // must stay open.
  Input::QueueTouchUp(1, {1100, 100});
  tw.Frames(1);
  EXPECT_EQ(r->clicks, 1);
  EXPECT_EQ(l->ups, 0) << "the other finger is still down";
}

TEST_F(UITest, PointerOverUIFollowsTheMouse) {
  Widget("Bar", nullptr, {0, 1}, {600, 100}).AddComponent<Image>();
  // The bar hangs from the top-left corner and covers y 980 to 1080, so 1050 is on it and 500 is
  // below it. With no id given, the query is about the mouse.
  Input::QueueMouseMove({100, 1050});
  tw.Frames(1);
  EXPECT_TRUE(EventSystem::IsPointerOverGameObject());
  Input::QueueMouseMove({100, 500});
  tw.Frames(1);
  EXPECT_FALSE(EventSystem::IsPointerOverGameObject());
}

TEST(UIFill, PolygonsCoverTheFilledShare) {
  Rect r{0, 0, 200, 100};
  struct Case {
    FillMethod method;
    int origin;
    float amount;
    bool clockwise;
  } cases[] = {
      {FillMethod::Horizontal, 0, 0.25f, true}, {FillMethod::Horizontal, 1, 0.6f, true},
      {FillMethod::Vertical, 0, 0.5f, true},    {FillMethod::Vertical, 1, 0.1f, true},
      {FillMethod::Radial360, 0, 0.5f, true},   {FillMethod::Radial360, 2, 0.25f, false},
      {FillMethod::Radial360, 1, 0.75f, true},  {FillMethod::Radial180, 0, 0.5f, true},
      {FillMethod::Radial90, 0, 1.0f, true},    {FillMethod::Radial90, 2, 0.5f, false},
  };
  for (const Case& c : cases) {
    auto poly = FillPolygon(r, c.method, c.origin, c.amount, c.clockwise);
    float area = PolygonArea(poly);
    // Radial shares of a rectangle are shares of angle, not of area, except at halves.
    bool exact = c.method == FillMethod::Horizontal || c.method == FillMethod::Vertical ||
                 c.amount == 1.0f || (c.amount == 0.5f && c.method != FillMethod::Radial90);
    // Horizontal at 0.25 must cover 5000 of the 20000 square px. Radial90 at one half is left out
    // of the exact group because a 45 degree line from a corner of a 200 x 100 rect cuts off a 100
    // x 100 triangle, 5000 and not 10000. For such cases only a partial cover is checked.
    if (exact) {
      EXPECT_NEAR(area, 20000 * c.amount, 1.0f) << static_cast<int>(c.method) << " " << c.amount;
    } else {
      EXPECT_GT(area, 0);
      EXPECT_LT(area, 20000);
    }
  }
  // A zero amount must give no corners at all, not a polygon of zero area.
  EXPECT_TRUE(FillPolygon(r, FillMethod::Radial360, 0, 0, true).empty());
}

TEST(UIFill, RadialFillSweepsFromItsOrigin) {
  Rect r{0, 0, 100, 100};
  // A quarter clockwise from the bottom covers the lower-left quarter.
  auto poly = FillPolygon(r, FillMethod::Radial360, fill_origin::Bottom360, 0.25f, true);
  float minX = 1e9, maxX = -1e9, maxY = -1e9;
  for (Vector2 p : poly) {
    minX = std::min(minX, p.x);
    maxX = std::max(maxX, p.x);
    maxY = std::max(maxY, p.y);
  }
  EXPECT_NEAR(minX, 0, 1e-3);
  EXPECT_NEAR(maxX, 50, 1e-3);
  EXPECT_NEAR(maxY, 50, 1e-3);
  // The extents alone would also pass for a triangle with half this area, so the area shows that
  // the square is full.
  EXPECT_NEAR(PolygonArea(poly), 2500, 1);
  // The same quarter counter-clockwise covers the lower-right quarter.
  poly = FillPolygon(r, FillMethod::Radial360, fill_origin::Bottom360, 0.25f, false);
  for (Vector2 p : poly) EXPECT_GE(p.x, 50 - 1e-3);
}

TEST(UIText, WrapsAlignsAndStaysOnWholePixels) {
  if (!Fonts::Available()) GTEST_SKIP() << "DejaVu fonts not installed";
  auto lines = WrapText("Watch a video to get free coins", 30, FontStyle::Normal, 200);
  ASSERT_GE(lines.size(), 2u);
  // The half pixel leaves room for rounding in the measured width.
  for (const std::string& l : lines) EXPECT_LE(Fonts::LineWidth(l, 30, FontStyle::Normal), 200.5f);
  EXPECT_EQ(WrapText("a\nb", 30, FontStyle::Normal, 500).size(), 2u);
  EXPECT_EQ(WrapText("Supercalifragilistic", 30, FontStyle::Normal, 60).size() > 2, true)
      << "a word wider than the line breaks between letters";

  // Lays out the same text with the given anchor and returns its leftmost and rightmost vertex x.
  // On the way it checks that every vertex lies on a whole pixel.
  auto rightEdge = [](TextAnchor a) {
    TextSettings s;
    s.fontSize = 24;
    s.alignment = a;
    UIDrawList out;
    BuildTextGeometry("1234", s, Rect(100, 100, 400, 50), 1.0f, out);
    float lo = 1e9, hi = -1e9;
    for (const UIVertex& v : out.vertices) {
      lo = std::min(lo, v.position.x);
      hi = std::max(hi, v.position.x);
      EXPECT_EQ(v.position.x, std::round(v.position.x));
      EXPECT_EQ(v.position.y, std::round(v.position.y));
    }
    return std::pair{lo, hi};
  };
  auto [l0, l1] = rightEdge(TextAnchor::MiddleLeft);
  auto [c0, c1] = rightEdge(TextAnchor::MiddleCenter);
  auto [r0, r1] = rightEdge(TextAnchor::MiddleRight);
  // The rect runs from x 100 to 500 with its middle at 300. The slack of 3 px is there because
  // glyph quads need not touch the exact edge of the line.
  EXPECT_NEAR(l0, 100, 3);
  EXPECT_NEAR(r1, 500, 3);
  EXPECT_NEAR((c0 + c1) / 2, 300, 3);
}

TEST(UIText, BestFitShrinksToTheRect) {
  if (!Fonts::Available()) GTEST_SKIP() << "DejaVu fonts not installed";
  TextSettings s;
  // With wrapping off, the text cannot escape to a second line, so a smaller size is the only way
  // to fit the narrow rect.
  s.horizontalOverflow = HorizontalWrapMode::Overflow;
  s.resizeTextForBestFit = true;
  s.resizeTextMinSize = 8;
  s.resizeTextMaxSize = 60;
  UIDrawList out;
  TextLayoutResult big = BuildTextGeometry("9999999", s, Rect(0, 0, 400, 100), 1.0f, out);
  TextLayoutResult small = BuildTextGeometry("9999999", s, Rect(0, 0, 100, 100), 1.0f, out);
  // The wide rect has room to spare, so the size stops at the allowed maximum.
  EXPECT_EQ(big.pixelSize, 60);
  EXPECT_LT(small.pixelSize, 30);
  EXPECT_LE(small.size.x, 100.5f);
}

TEST(UIText, ATextFitsItsBoxOnlyWhenEveryLineShowsWholeAndNoWordIsSplit) {
  if (!Fonts::Available()) GTEST_SKIP() << "DejaVu fonts not installed";
  auto settings = [](int size, bool wrap, bool bestFit) {
    TextSettings s;
    s.fontSize = size;
    s.fontStyle = FontStyle::Bold;
    s.horizontalOverflow = wrap ? HorizontalWrapMode::Wrap : HorizontalWrapMode::Overflow;
    s.resizeTextForBestFit = bestFit;
    s.resizeTextMinSize = 10;
    // The normal size is also the upper limit for best fit, so best fit can only shrink the text,
    // down to 10 at the least.
    s.resizeTextMaxSize = size;
    return s;
  };
  struct Case {
    const char* what;
    const char* text;
    TextSettings settings;
    Rect box;
    // The three results are separate: a line that overflows sideways does not fit, though no word
    // is broken and nothing is cut off.
    bool fits, wordBroken, truncated;
  } cases[] = {
      {"a number wider than its box wraps between digits and loses its second line", "125400",
       settings(44, true, false), Rect(0, 0, 100, 90), false, true, true},
      {"the same number with best fit shrinks onto one line", "125400", settings(44, true, true),
       Rect(0, 0, 100, 90), true, false, false},
      {"best fit never settles for a number split over two lines that would fit the height",
       "2147483647", settings(60, true, true), Rect(0, 0, 160, 200), true, false, false},
      {"a number on one line that runs past its box", "2147483647", settings(44, false, false),
       Rect(0, 0, 120, 90), false, false, false},
      {"words wrapped at their spaces fit", "WATCH A VIDEO", settings(30, true, false),
       Rect(0, 0, 160, 200), true, false, false},
      {"lines beyond the box's height are cut off", "ONE TWO THREE FOUR", settings(30, true, false),
       Rect(0, 0, 120, 40), false, false, true},
  };
  for (const Case& c : cases) {
    TextLayoutResult r = MeasureText(c.text, c.settings, c.box, 1.0f);
    EXPECT_TRUE(r.measured) << c.what;
    EXPECT_EQ(r.fits, c.fits) << c.what;
    EXPECT_EQ(r.wordBroken, c.wordBroken) << c.what;
    EXPECT_EQ(r.truncated, c.truncated) << c.what;
    if (c.fits) {
      EXPECT_LE(r.size.x, c.box.width + 0.5f) << c.what;
      EXPECT_LE(r.size.y, c.box.height + 0.5f) << c.what;
    }
    // The measurement without quads is the layout that is drawn.
    UIDrawList out;
    // Callers may decide from the measurement alone, so size, line count and extents must match
    // what drawing produces for the same input.
    TextLayoutResult drawn = BuildTextGeometry(c.text, c.settings, c.box, 1.0f, out);
    EXPECT_EQ(drawn.pixelSize, r.pixelSize) << c.what;
    EXPECT_EQ(drawn.lines, r.lines) << c.what;
    EXPECT_EQ(drawn.fits, r.fits) << c.what;
    EXPECT_FLOAT_EQ(drawn.size.x, r.size.x) << c.what;
    EXPECT_FLOAT_EQ(drawn.size.y, r.size.y) << c.what;
  }
}

TEST_F(UITest, CameraModeCanvasFollowsItsCameraOrFallsBackToTheScreen) {
  GameObject& camObj = CreateGameObject("UICamera");
  Camera* cam = camObj.AddComponent<Camera>();
  // The camera covers the right half of the screen, x 960 to 1920 at full height, so the canvas is
  // 960 x 1080.
  cam->rect = {0.5f, 0, 0.5f, 1};
  canvas->renderMode = RenderMode::ScreenSpaceCamera;
  canvas->worldCamera = cam;
  GameObject& box = Widget("Box", nullptr, {0, 0}, {200, 100});
  ScreenPlacement p = PlacementOf(box);
  EXPECT_NEAR(p.rect.x, 960, 1e-3) << "the canvas covers the camera's half of the screen";
  // The width ratio is 960 / 1920 = 0.5 and the height ratio is 1. Balanced evenly they give the
  // geometric mean, sqrt(0.5 * 1) = 0.707, not the plain average of 0.75.
  EXPECT_NEAR(canvas->scaleFactor(), std::sqrt(0.5f), 1e-4);
  std::vector<Canvas*> order = ActiveCanvases();
  ASSERT_EQ(order.size(), 1u);
  // The camera is only switched off, and worldCamera still points to it. The canvas must notice
  // this and go back to the full screen, which moves the box from x 960 to 0.
  camObj.SetActive(false);
  EXPECT_EQ(canvas->drawingCamera(), nullptr);
  EXPECT_NEAR(PlacementOf(box).rect.x, 0, 1e-3) << "without its camera it draws as an overlay";
}
