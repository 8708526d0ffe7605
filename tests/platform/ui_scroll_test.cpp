/*
 * Drives scroll views, masks and button navigation the way a player would: tests queue pointer,
 * wheel, key or gamepad input, run frames, then read the content's position, the buttons' states
 * and the recorded clicks. Queued input takes effect only when a frame runs, so the helpers pair
 * the two. ScrollTest builds a masked list of buttons, and NavigationTest adds a grid of buttons
 * beside it on the same canvas. Screen y grows upwards, so a larger content y means the list is
 * scrolled further down.
 */
#include "platform/ui_scroll.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "platform/input.h"
#include "platform/render.h"
#include "platform/ui.h"
#include "platform/ui_navigation.h"
#include "support/test_world.h"

using namespace engine;

namespace {

// A vertical list: a 600x400 viewport at (100, 100) over a 600x2000 content whose top sits
// at the viewport's top; 20 buttons of 500x80, one every 100 units from 10 below the top.
class ScrollTest : public testing_support::WorldTest {
 protected:
  void SetUp() override {
    // At this size one canvas unit is one pixel, so pointer positions and layout positions can be
    // compared directly.
    Screen::SetSize(1920, 1080);
    // The selection is static and must not carry over from the previous test's buttons.
    UINavigation::Reset();
    tw.world().AddSystem<InputSystem>();
    tw.world().AddSystem<UISystem>();
    canvasObject = &CreateGameObject("Canvas");
    canvasObject->AddComponent<Canvas>();
    canvasObject->AddComponent<RectTransform>()->Stretch();

    view = &Widget("View", canvasObject->transform(), {0, 0}, {600, 400}, {100, 100});
    view->AddComponent<Image>(Color(0.2f, 0.2f, 0.2f));
    view->AddComponent<RectMask2D>();
    scroll = view->AddComponent<ScrollRect>();
    scroll->horizontal = false;
    // Anchored and pivoted at the top left, so y is 0 with the list at its top and 1600 at its
    // end, which is 2000 of content less the 400 in view.
    GameObject& c = Widget("Content", view->transform(), {0, 1}, {600, 2000});
    content = c.GetComponent<RectTransform>();
    scroll->content = content;
    // The view's top is at screen y 500, so item i has its centre at 450 - 100i plus the scroll.
    // Item 5 scrolled by 50 is centred at 0.
    for (int i = 0; i < 20; ++i) {
      GameObject& b = Widget("Item" + std::to_string(i), c.transform(), {0, 1}, {500, 80},
                             {50, -10.0f - 100 * i});
      b.AddComponent<Image>(Color::White());
      Button* button = b.AddComponent<Button>();
      // Records the index, so a test can tell which buttons were clicked, how often and in what
      // order.
      button->onClick.AddListener([this, i] { clicks.push_back(i); });
      items.push_back(button);
    }
    // Lays everything out once, so that Centre has real positions to give.
    tw.Frames(1);
  }

  // Anchors, pivot and position at one corner of the parent.
  GameObject& Widget(std::string name, Transform& parent, Vector2 corner, Vector2 size,
                     Vector2 pos = {}) {
    GameObject& go = CreateGameObject(std::move(name), &parent);
    go.AddComponent<RectTransform>()->Anchor(corner, size, pos);
    return go;
  }
  // The screen centre of item i as laid out now.
  Vector2 Centre(int i) { return PlacementOf(items[i]->gameObject()).rect.center(); }
  // Leaves the button held, so that MoveTo drags until Release is called.
  void Press(Vector2 p) {
    Input::QueueMouseMove(p);
    Input::QueueMouseButton(0, true);
    tw.Frames(1);
  }
  void MoveTo(Vector2 p, int frames = 1) {
    Input::QueueMouseMove(p);
    tw.Frames(frames);
  }
  void Release() {
    Input::QueueMouseButton(0, false);
    tw.Frames(1);
  }
  float y() const { return content->anchoredPosition.y; }

  GameObject* canvasObject = nullptr;
  GameObject* view = nullptr;
  ScrollRect* scroll = nullptr;
  RectTransform* content = nullptr;
  std::vector<Button*> items;
  std::vector<int> clicks;
};

}  // namespace

TEST_F(ScrollTest, ADragFromAButtonScrollsWithoutClickingAndStopsAtBothEnds) {
  Vector2 start = Centre(1);  // (400, 360)
  Press(start);
  EXPECT_EQ(items[1]->state(), SelectionState::Pressed);
  MoveTo(start + Vector2{0, 6});
  EXPECT_FLOAT_EQ(y(), 0) << "within the drag threshold nothing moves";
  // The content moves the full 150, not 150 less the threshold, so it does not lag behind the
  // pointer once the drag begins.
  MoveTo(start + Vector2{0, 150});
  EXPECT_NEAR(y(), 150, 1e-3) << "the content follows the pointer from the press on";
  EXPECT_NE(items[1]->state(), SelectionState::Pressed) << "the scroll view took the press";
  // The pointer is now below where it was pressed, which asks for a negative scroll and is held at
  // 0.
  MoveTo(start + Vector2{0, -300});
  EXPECT_NEAR(y(), 0, 1e-3) << "the top of the content stays at the top of the view";
  MoveTo(start + Vector2{0, 5000});
  EXPECT_NEAR(y(), 1600, 1e-3) << "2000 of content in a 400 view moves 1600 at most";
  Release();
  // Two seconds' worth of frames at 60 a second, for a coast or a spring back to show itself.
  tw.Frames(120);
  EXPECT_NEAR(y(), 1600, 1e-3);
  EXPECT_TRUE(clicks.empty());
  EXPECT_FALSE(scroll->dragging());

  // The same drag by a finger.
  Input::QueueTouchDown(0, Centre(17));
  tw.Frames(1);
  // At the end of the list item 17 is centred at 350, so the finger goes to 150 and pulls the
  // content back from 1600 to 1400.
  Input::QueueTouchMove(0, Centre(17) - Vector2{0, 200});
  tw.Frames(1);
  EXPECT_NEAR(y(), 1400, 1e-3);
  // Centre is worked out afresh here: the item has moved down with the content to 150, which is
  // exactly where the finger is.
  Input::QueueTouchUp(0, Centre(17));
  tw.Frames(1);
  EXPECT_TRUE(clicks.empty());
}

TEST_F(ScrollTest, ATapOnAButtonInsideClicksIt) {
  // Brings item 6 to y 350, well inside the view, so a tap is tested with the list away from its
  // start.
  content->anchoredPosition.y = 500;
  tw.Frames(1);
  Vector2 c = Centre(6);
  Press(c);
  // The move is 5 units long, and the content must not shift by even that much.
  MoveTo(c + Vector2{3, -4});  // a tap's wobble stays under the threshold
  Release();
  EXPECT_EQ(clicks, std::vector<int>{6});
  EXPECT_NEAR(y(), 500, 1e-3);
}

TEST_F(ScrollTest, TheWheelScrollsTheViewUnderThePointerOnly) {
  MoveTo({400, 300});
  Input::QueueScroll({0, -2});
  tw.Frames(1);
  EXPECT_NEAR(y(), 2 * scroll->scrollSensitivity, 1e-3) << "down shows what is further down";
  // Five notches up is more than the two just scrolled down, so the top has to stop it.
  Input::QueueScroll({0, 5});
  tw.Frames(1);
  EXPECT_NEAR(y(), 0, 1e-3) << "up stops at the top";
  // The view ends at x 700, so the pointer is clear of it and the same two notches must do
  // nothing.
  MoveTo({1500, 300});
  Input::QueueScroll({0, -2});
  tw.Frames(1);
  EXPECT_NEAR(y(), 0, 1e-3) << "the wheel away from the view leaves it";
}

TEST_F(ScrollTest, AFlickCoastsToAStandstillInsideTheBounds) {
  // Six moves of 30 drag the content 180, leaving plenty of room to coast; six of 100 drag it 600,
  // so the other 1000 up to the end must come from coasting. The case without inertia must stop
  // where it was let go.
  struct Case {
    bool inertia;
    float flick;  // pixels a frame
    bool toTheEnd;
  } cases[] = {{true, 30, false}, {false, 30, false}, {true, 100, true}};
  for (const Case& c : cases) {
    scroll->inertia = c.inertia;
    content->anchoredPosition.y = 0;
    // Lets the view take in the reset position before the next press.
    tw.Frames(1);
    // Low in the view, which leaves room for the upward flick. The fast one runs on to y 750,
    // above the view's top, and the drag must go on there.
    Vector2 p{400, 150};
    Press(p);
    for (int i = 0; i < 6; ++i) {
      p.y += c.flick;
      MoveTo(p);
    }
    Release();
    float released = y();
    tw.Frames(10);
    if (c.inertia) {
      EXPECT_GT(y(), released + 10) << "it keeps going after the release, flick " << c.flick;
    } else {
      EXPECT_NEAR(y(), released, 1e-3);
    }
    // Long enough for every coast to end. The velocity must then be exactly zero, or the 30 frames
    // below would still creep.
    tw.Advance(6);
    float settled = y();
    EXPECT_EQ(scroll->velocity(), Vector2{}) << c.flick;
    tw.Frames(30);
    EXPECT_FLOAT_EQ(y(), settled);
    if (c.toTheEnd) {
      EXPECT_NEAR(settled, 1600, 1e-3) << "a hard flick ends against the end, not past it";
    } else {
      EXPECT_GT(settled, 0);
      EXPECT_LT(settled, 1600);
    }
  }
}

TEST_F(ScrollTest, AnchoredPositionsRoundTripAndNormalizedPositionsMatchThem) {
  // A sideways strip as a level grid keeps one: 12000 units of content in a 600 view.
  scroll->horizontal = true;
  scroll->vertical = false;
  // The pivot is at the left middle, so x runs from 0 at the start to -11400 at the far end, 12000
  // less the 600 in view.
  content->anchorMin = content->anchorMax = content->pivot = {0, 0.5f};
  content->sizeDelta = {12000, 400};
  // Collects every call, so that one change followed by three frames can be told from a call each
  // frame.
  std::vector<Vector2> seen;
  scroll->onValueChanged.AddListener([&](Vector2 v) { seen.push_back(v); });

  content->anchoredPosition = {-1942, 10.88947f};
  tw.Frames(3);
  EXPECT_FLOAT_EQ(content->anchoredPosition.x, -1942);
  EXPECT_FLOAT_EQ(content->anchoredPosition.y, 10.88947f) << "the fixed axis is left as set";
  ASSERT_EQ(seen.size(), 1u) << "one change, one call";
  // The normalized position is the distance scrolled over the room to scroll: 1942 / 11400 is
  // about 0.17.
  EXPECT_NEAR(seen[0].x, 1942.0f / 11400, 1e-4);
  EXPECT_NEAR(scroll->horizontalNormalizedPosition(), 1942.0f / 11400, 1e-4);

  // The setter moves the content straight away, with no frame between; half of 11400 gives -5700.
  scroll->SetHorizontalNormalizedPosition(0.5f);
  EXPECT_NEAR(content->anchoredPosition.x, -5700, 1e-2);
  scroll->SetHorizontalNormalizedPosition(1);
  EXPECT_NEAR(content->anchoredPosition.x, -11400, 1e-2);

  content->anchoredPosition.x = 800;  // past the left end
  // A position set directly is brought back into range only when a frame runs.
  tw.Frames(1);
  EXPECT_NEAR(content->anchoredPosition.x, 0, 1e-3);
  EXPECT_NEAR(scroll->horizontalNormalizedPosition(), 0, 1e-4);

  // The same numbers on a smaller screen: positions are canvas units, not pixels.
  Screen::SetSize(1280, 720);
  // The screen is now two thirds as large. Were the position kept in pixels, -1942 would come back
  // as about -1295.
  content->anchoredPosition.x = -1942;
  tw.Frames(2);
  EXPECT_FLOAT_EQ(content->anchoredPosition.x, -1942);
  EXPECT_NEAR(scroll->horizontalNormalizedPosition(), 1942.0f / 11400, 1e-4);
}

TEST_F(ScrollTest, ContentShorterThanTheViewRestsAtItsPivotSide) {
  // 250 units in a view of 400 leave nothing to scroll, so the allowed range shrinks to the single
  // position 0. Neither a position set by hand nor a normalized one can move it.
  content->sizeDelta = {600, 250};
  content->anchoredPosition.y = -90;
  tw.Frames(1);
  EXPECT_NEAR(y(), 0, 1e-3) << "a top-pivoted list stays at the top";
  scroll->SetVerticalNormalizedPosition(0.3f);
  EXPECT_NEAR(y(), 0, 1e-3);
}

TEST_F(ScrollTest, WhatTheMaskHidesTakesNoClickNoHoverAndIsNotDrawn) {
  // Scrolled by 50, item 5 lies wholly below the view (screen y -40 to 40) and item 4
  // straddles its bottom edge at 100 (60 to 140).
  content->anchoredPosition.y = 50;
  tw.Frames(1);
  // Item 5's centre is at y 0, a full 100 below the view's bottom edge.
  Vector2 hidden = Centre(5);
  EXPECT_EQ(EventSystem::RaycastTop(hidden), nullptr);
  MoveTo(hidden);
  EXPECT_EQ(items[5]->state(), SelectionState::Normal);
  Press(hidden);
  Release();
  EXPECT_TRUE(clicks.empty());
  EXPECT_FALSE(EventSystem::IsPointerOverGameObject());

  // Both points lie on item 4, one 20 above the view's edge and one 20 below, so only the mask can
  // make the difference.
  Vector2 inside{Centre(4).x, 120}, outside{Centre(4).x, 80};
  EXPECT_EQ(EventSystem::RaycastTop(inside), &items[4]->gameObject());
  EXPECT_EQ(EventSystem::RaycastTop(outside), nullptr);

  UIDrawList list;
  BuildCanvases(list, [](Camera&) { return nullptr; });
  Rect viewRect = scroll->viewRect();
  // Shows that the clip checks below were reached; had item 4 not been drawn at all, the loop
  // would pass without testing anything.
  bool straddlerClipped = false;
  for (const UIDrawCommand& c : list.commands) {
    // Goes through the indices of each command instead of the vertex list, because the clip
    // belongs to the command.
    for (uint32_t k = c.firstIndex; k < c.firstIndex + c.indexCount; ++k) {
      Vector2 p = list.vertices[list.indices[k]].position;
      // Item 5 reaches down to -40 and later items lie lower still, while item 4 ends at 60, so a
      // vertex below 0 can only come from a hidden button.
      EXPECT_FALSE(p.y < 0) << "a wholly hidden button adds no geometry";
      // Item 4's lower right corner, at (650, 60), is the kind of vertex meant here: it stays in
      // the list uncut, and the command's clip has to hide the part below 100.
      if (p.y < 100 && p.x > 150) {
        EXPECT_TRUE(c.clip);
        EXPECT_EQ(c.clipRect, viewRect);
        straddlerClipped = true;
      }
    }
  }
  EXPECT_TRUE(straddlerClipped);

  // Scrolled into view it takes the click.
  content->anchoredPosition.y = 300;
  tw.Frames(1);
  // Item 5 is now centred at y 250, inside the view.
  Press(Centre(5));
  Release();
  EXPECT_EQ(clicks, std::vector<int>{5});
}

TEST_F(ScrollTest, TextAppendedUnderAMaskIsClippedWithIt) {
  UIDrawList outer;
  outer.SetClip(true, {100, 100, 600, 400});
  UIDrawList cached;
  // Added before the list has a clip of its own, so after the append it must take the outer clip
  // whole.
  cached.AddQuad(nullptr, {0, 0}, {10, 10}, {}, {}, 0xffffffff);
  cached.SetClip(true, {50, 50, 100, 100});
  cached.AddQuad(nullptr, {60, 60}, {70, 70}, {}, {}, 0xffffffff);
  outer.Append(cached);
  // The change of clip splits the quads into two commands, and appending must not join them again.
  ASSERT_EQ(outer.commands.size(), 2u);
  EXPECT_TRUE(outer.commands[0].clip);
  EXPECT_EQ(outer.commands[0].clipRect, (Rect{100, 100, 600, 400}));
  // The inner clip covers 50 to 150 both ways and the outer one begins at 100, which leaves 100 to
  // 150, a square of 50.
  EXPECT_EQ(outer.commands[1].clipRect, (Rect{100, 100, 50, 50})) << "the two clips intersect";
}

namespace {

// A 4x3 grid of buttons on a screen that opts into navigation, beside a button that does not.
class NavigationTest : public ScrollTest {
 protected:
  void SetUp() override {
    // Must come first: it makes the canvas that the screen and the loose button are placed under.
    ScrollTest::SetUp();
    screen = &Widget("Screen", canvasObject->transform(), {0, 0}, {1920, 1080});
    nav = screen->AddComponent<KeyboardNavigation>();
    for (int r = 0; r < 3; ++r)
      for (int c = 0; c < 4; ++c) {
        // Row 0 is the highest, at y 800, and each row is 150 lower. The columns start at x 900,
        // clear of the list, which ends at 700.
        GameObject& b = Widget("Cell" + std::to_string(r) + std::to_string(c), screen->transform(),
                               {0, 0}, {160, 100}, {900 + 200.0f * c, 800 - 150.0f * r});
        b.AddComponent<Image>(Color::White());
        Button* button = b.AddComponent<Button>();
        // Row and column become the two digits, so cell (1, 3) is recorded as 13.
        button->onClick.AddListener([this, r, c] { pressed.push_back(r * 10 + c); });
        grid.push_back(button);
      }
    // Placed under the canvas and not under the screen, so it is near the grid but outside what
    // the screen's navigation may choose from.
    GameObject& loose = Widget("Loose", canvasObject->transform(), {0, 0}, {160, 100}, {1700, 100});
    loose.AddComponent<Image>();
    looseButton = loose.AddComponent<Button>();
    MoveTo({10, 1070});  // the mouse rests off every button
  }
  // The release gets its own frame, so calling Key again with the same key counts as a new press.
  void Key(KeyCode k) {
    Input::QueueKey(k, true);
    tw.Frames(1);
    Input::QueueKey(k, false);
    tw.Frames(1);
  }
  // Relies on SetUp filling the grid row by row, four buttons to a row.
  Button* cell(int r, int c) { return grid[r * 4 + c]; }

  GameObject* screen = nullptr;
  KeyboardNavigation* nav = nullptr;
  std::vector<Button*> grid;
  Button* looseButton = nullptr;
  std::vector<int> pressed;
};

}  // namespace

TEST_F(NavigationTest, ArrowsMoveToTheNearestButtonThatWayAndReturnPressesIt) {
  EXPECT_EQ(UINavigation::selected(), nullptr);
  // With nothing selected, an arrow only picks a starting button and does not also move from it.
  Key(KeyCode::Down);
  EXPECT_EQ(UINavigation::selected(), cell(0, 0)) << "the first arrow picks the top-left button";
  EXPECT_EQ(cell(0, 0)->state(), SelectionState::Selected);
  EXPECT_EQ(cell(0, 0)->CurrentTint(), cell(0, 0)->colors.selectedColor);
  // The steps form one walk: each starts from the button the step before it ended on.
  struct Step {
    KeyCode key;
    int row, col;
  } steps[] = {{KeyCode::Right, 0, 1}, {KeyCode::Down, 1, 1}, {KeyCode::Down, 2, 1},
               {KeyCode::Down, 2, 1},  // nothing further down: it stays
               {KeyCode::Right, 2, 2}, {KeyCode::Up, 1, 2},   {KeyCode::Left, 1, 1}};
  for (const Step& s : steps) {
    Key(s.key);
    EXPECT_EQ(UINavigation::selected(), cell(s.row, s.col))
        << KeyCodeName(s.key) << " to " << s.row << s.col;
  }
  EXPECT_NE(cell(0, 0)->state(), SelectionState::Selected);
  Key(KeyCode::Return);
  EXPECT_EQ(pressed, std::vector<int>{11});

  // A locked button is passed over; the gamepad moves and presses too.
  cell(1, 2)->SetInteractable(false);
  Input::SetGamepadConnected(true);
  // From cell (1, 1) the next to the right is locked, so the move must land on (1, 3), which the
  // South button then presses as 13.
  Input::QueueGamepadButton(GamepadButton::DpadRight, true);
  tw.Frames(1);
  Input::QueueGamepadButton(GamepadButton::DpadRight, false);
  tw.Frames(1);
  EXPECT_EQ(UINavigation::selected(), cell(1, 3));
  Input::QueueGamepadButton(GamepadButton::South, true);
  tw.Frames(1);
  Input::QueueGamepadButton(GamepadButton::South, false);
  tw.Frames(1);
  EXPECT_EQ(pressed, (std::vector<int>{11, 13}));
  // The connection is static and would otherwise last into later tests.
  Input::SetGamepadConnected(false);

  // The buttons of screens without navigation, and the list beside it, are never chosen.
  for (Button* b : UINavigation::Candidates(*nav)) {
    EXPECT_NE(b, looseButton);
    EXPECT_NE(b, items[0]);
  }
}

TEST_F(NavigationTest, NearestInDirectionPrefersStraightAhead) {
  std::vector<Button*> all = UINavigation::Candidates(*nav);
  ASSERT_EQ(all.size(), 12u);
  struct Case {
    int fromRow, fromCol;
    // y points up, so {0, 1} leads from row 1 to row 0. A button at the grid's edge has none
    // further that way: the search does not wrap round.
    Vector2 dir;
    int wantRow, wantCol;  // -1: none
  } cases[] = {
      {0, 0, {1, 0}, 0, 1},  {0, 3, {1, 0}, -1, -1}, {1, 1, {0, 1}, 0, 1},
      {1, 1, {0, -1}, 2, 1}, {2, 3, {-1, 0}, 2, 2},  {0, 0, {-1, 0}, -1, -1},
  };
  for (const Case& c : cases) {
    Button* got = UINavigation::FindInDirection(*cell(c.fromRow, c.fromCol), c.dir, all);
    Button* want = c.wantRow < 0 ? nullptr : cell(c.wantRow, c.wantCol);
    EXPECT_EQ(got, want) << c.fromRow << c.fromCol << " towards " << c.dir.x << "," << c.dir.y;
  }
  // Off the grid's lines, the one further round the corner still counts when nothing is ahead.
  cell(1, 3)->gameObject().SetActive(false);
  cell(2, 3)->gameObject().SetActive(false);
  // Gathered again, because the earlier list still holds the two buttons just switched off.
  all = UINavigation::Candidates(*nav);
  // Column 3 is now empty below the start. Cell (1, 2) is 200 to the side and 150 down, closer
  // than (2, 2) at 300 down.
  EXPECT_EQ(UINavigation::FindInDirection(*cell(0, 3), {0, -1}, all), cell(1, 2));
}

TEST_F(NavigationTest, TheMouseTakesOverAndSelectionHoldsOffWhileNobodyOptsIn) {
  // The direction does not matter for the first arrow: Right also picks the top left button.
  Key(KeyCode::Right);
  ASSERT_EQ(UINavigation::selected(), cell(0, 0));
  MoveTo(PlacementOf(cell(1, 2)->gameObject()).rect.center());
  EXPECT_EQ(UINavigation::selected(), nullptr) << "moving the mouse puts the selection away";
  EXPECT_EQ(cell(1, 2)->state(), SelectionState::Highlighted);
  // Left selects the button under the mouse itself and does not step on to cell (1, 1).
  Key(KeyCode::Left);
  EXPECT_EQ(UINavigation::selected(), cell(1, 2)) << "the next arrow starts under the mouse";
  EXPECT_EQ(cell(1, 2)->state(), SelectionState::Selected) << "the selected look wins over hover";

  // The selected look is a frame around the button, drawn in the frame colour.
  UIDrawList list;
  BuildCanvases(list, [](Camera&) { return nullptr; });
  Rect r = PlacementOf(cell(1, 2)->gameObject()).rect;
  int framePoints = 0;
  // The button's own image ends at its rectangle, so points in the frame colour beyond its left or
  // right side can only belong to the frame.
  for (const UIVertex& v : list.vertices)
    if (v.color == PackColor(cell(1, 2)->colors.selectionFrameColor) &&
        (v.position.x < r.x || v.position.x > r.xMax()))
      ++framePoints;
  EXPECT_GT(framePoints, 0);

  // Without a navigating screen the arrows do nothing to the buttons.
  screen->SetActive(false);
  // The selection is dropped by a frame alone, with no key pressed.
  tw.Frames(1);
  EXPECT_EQ(UINavigation::selected(), nullptr);
  screen->SetActive(true);
  // The screen is back, but its navigation is off, which must count the same as having no such
  // screen.
  nav->SetEnabled(false);
  Key(KeyCode::Down);
  EXPECT_EQ(UINavigation::selected(), nullptr);
  // Return has nothing selected to press, so no cell may record a click.
  Key(KeyCode::Return);
  EXPECT_TRUE(pressed.empty());
}

TEST_F(NavigationTest, SelectingAButtonOutOfViewScrollsItIn) {
  // The list gets the keys, and its buttons off view are still reachable.
  nav->SetEnabled(false);
  // Put on the view, so that the list's own items become the ones to choose from.
  view->AddComponent<KeyboardNavigation>();
  Key(KeyCode::Down);
  ASSERT_EQ(UINavigation::selected(), items[0]);
  // Ten presses in all, since the first one only picked item 0.
  for (int i = 1; i <= 9; ++i) Key(KeyCode::Down);
  ASSERT_EQ(UINavigation::selected(), items[9]);
  // Both rectangles are read after the scroll, in screen coordinates, so they can be compared as
  // they are.
  Rect shown = scroll->viewRect(), item = PlacementOf(items[9]->gameObject()).rect;
  EXPECT_GE(item.y, shown.y);
  EXPECT_LE(item.yMax(), shown.yMax());
  // Item 9 ends 990 below the top of the content, and a view of 400 shows that only from a scroll
  // of 590 on.
  EXPECT_GT(y(), 500) << "the content moved up to show item 9";
  float before = y();
  Key(KeyCode::Up);
  EXPECT_EQ(UINavigation::selected(), items[8]);
  // Item 8 sits just above item 9 and is already whole in the view, so selecting it must not shift
  // the list.
  EXPECT_FLOAT_EQ(y(), before) << "a button already in view moves nothing";
  Key(KeyCode::Return);
  EXPECT_EQ(clicks, std::vector<int>{8});
}
