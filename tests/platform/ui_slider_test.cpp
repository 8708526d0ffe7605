/*
 * Drives a slider the way a player would, with queued mouse moves, buttons and keys, and checks
 * that its value, fill amount, handle position and change callback agree. The fixture builds a
 * canvas with the slider and a button below it, and collects the callback's values in a vector for
 * the tests to compare. Queued input takes effect when a frame runs, so the tests queue, run a
 * frame, then look. Input and UINavigation are reached through static calls rather than the test's
 * world, so they are reset before and after each test.
 */
#include "platform/ui_slider.h"

#include <gtest/gtest.h>

#include <cmath>
#include <utility>
#include <vector>

#include "platform/input.h"
#include "platform/render.h"
#include "platform/ui_navigation.h"
#include "support/test_world.h"

using namespace engine;

namespace {

// A 600 x 60 slider whose track runs from x 660 to 1260 at y 540, a fill and a handle, and a
// button under it for the selection to move to.
class SliderTest : public testing_support::WorldTest {
 protected:
  void SetUp() override {
    Screen::SetSize(1920, 1080);
    Input::Reset();
    UINavigation::Reset();
    tw.world().AddSystem<InputSystem>();
    tw.world().AddSystem<UISystem>();
    GameObject& canvas = CreateGameObject("Canvas");
    canvas.AddComponent<Canvas>();
    canvas.AddComponent<RectTransform>()->Stretch();
    GameObject& go = CreateGameObject("Volume", &canvas.transform());
    go.AddComponent<RectTransform>()->Anchor({0.5f, 0.5f}, {600, 60}, {0, 0});
    go.AddComponent<Image>(Color::White());
    GameObject& fillGo = CreateGameObject("Fill", &go.transform());
    fillGo.AddComponent<RectTransform>()->Stretch();
    Image* fill = fillGo.AddComponent<Image>(Color::White());
    fill->type = ImageType::Filled;
    fill->fillMethod = FillMethod::Horizontal;
    // The fill and the knob lie over the track, so both are taken out of raycasts and the pointer
    // hits the slider's own image.
    fill->raycastTarget = false;
    GameObject& handle = CreateGameObject("Handle", &go.transform());
    handle.AddComponent<RectTransform>()->Anchor({0.5f, 0.5f}, {50, 50});
    Image* knob = handle.AddComponent<Image>(Color::White());
    knob->raycastTarget = false;
    slider = go.AddComponent<Slider>();
    slider->targetGraphic = knob;
    slider->fill = fill;
    slider->handle = handle.GetComponent<RectTransform>();
    slider->onValueChanged = [this](float v) { changes.push_back(v); };
    GameObject& other = CreateGameObject("Below", &canvas.transform());
    other.AddComponent<RectTransform>()->Anchor({0.5f, 0.5f}, {300, 80}, {0, -200});
    other.AddComponent<Image>(Color::White());
    below = other.AddComponent<Button>();
    canvas.AddComponent<KeyboardNavigation>()->firstSelected = {slider};
  }
  void TearDown() override {
    Input::Reset();
    UINavigation::Reset();
  }
  // Press and release get a frame each, so two calls in a row are two separate presses and not one
  // held key that repeats.
  void Key(KeyCode k) {
    Input::QueueKey(k, true);
    tw.Frames(1);
    Input::QueueKey(k, false);
    tw.Frames(1);
  }
  float HandleX() const { return slider->handle->anchoredPosition.x; }

  Slider* slider = nullptr;
  Button* below = nullptr;
  std::vector<float> changes;
};

}  // namespace

TEST_F(SliderTest, APressOnTheTrackJumpsThereAndADragFollowsWithinTheEnds) {
  struct Step {
    const char* what;
    bool down;  // pointer down here, or moved here while held
    float x;
    float value;
  };
  // A position maps to (x - 660) / 600 of the 0 to 100 range, so 810 gives 25, and 663.1 gives
  // about 0.52, which rounds to 1. The button goes down in the first step and stays down through
  // the rest.
  const Step steps[] = {
      {"press a quarter along", true, 810, 25},      {"drag to the middle", false, 960, 50},
      {"drag past the right end", false, 1500, 100}, {"drag past the left end", false, 100, 0},
      {"a fraction rounds", false, 663.1f, 1},
  };
  for (const Step& s : steps) {
    SCOPED_TRACE(s.what);
    Input::QueueMouseMove({s.x, 540});
    if (s.down) Input::QueueMouseButton(0, true);
    tw.Frames(1);
    EXPECT_FLOAT_EQ(slider->value(), s.value);
    // Fill and handle show the rounded value, not the raw pointer position: at 663.1 the fill is
    // 0.01 and the handle sits at (0.01 - 0.5) * 600 = -294.
    EXPECT_FLOAT_EQ(slider->fill->fillAmount, s.value / 100);
    EXPECT_FLOAT_EQ(HandleX(), (s.value / 100 - 0.5f) * 600);
  }
  EXPECT_EQ(slider->state(), SelectionState::Pressed) << "the pressed look while held";
  Input::QueueMouseButton(0, false);
  tw.Frames(1);
  EXPECT_EQ(changes, (std::vector<float>{25, 50, 100, 0, 1})) << "one call per change";
  // The pointer was let go at x 663.1, which is still on the track, so the hover remains.
  EXPECT_EQ(slider->state(), SelectionState::Highlighted) << "the hover look after";

  // An inert slider keeps its value.
  slider->SetInteractable(false);
  // This press would set 90 if the slider took it.
  Input::QueueMouseMove({1200, 540});
  Input::QueueMouseButton(0, true);
  tw.Frames(1);
  Input::QueueMouseButton(0, false);
  tw.Frames(1);
  EXPECT_FLOAT_EQ(slider->value(), 1);
}

TEST_F(SliderTest, LeftAndRightStepTheSelectedSliderAndUpAndDownLeaveIt) {
  slider->SetValueWithoutNotify(50);
  EXPECT_TRUE(changes.empty());
  Key(KeyCode::Down);  // the first press puts the selection on the screen's first control
  ASSERT_EQ(UINavigation::selected(), slider);
  // A press moves the value by 5: from 50 to 60 in two steps, then back to 55.
  Key(KeyCode::Right);
  Key(KeyCode::Right);
  EXPECT_FLOAT_EQ(slider->value(), 60);
  Key(KeyCode::Left);
  EXPECT_FLOAT_EQ(slider->value(), 55);
  EXPECT_EQ(UINavigation::selected(), slider) << "Left and Right do not move the selection";
  // A held key repeats, and stops at the end.
  Input::QueueKey(KeyCode::Right, true);
  // Nine steps of 5 lead from 55 to 100, and holding the key beyond that must not overshoot.
  tw.Advance(3);
  Input::QueueKey(KeyCode::Right, false);
  tw.Frames(1);
  EXPECT_FLOAT_EQ(slider->value(), 100);
  EXPECT_EQ(changes.back(), 100);
  Key(KeyCode::Down);
  EXPECT_EQ(UINavigation::selected(), below);
  Key(KeyCode::Right);
  EXPECT_FLOAT_EQ(slider->value(), 100) << "not selected: no steps";
}

TEST_F(SliderTest, ValuesAreHeldToTheRangeAndRounded) {
  slider->minValue = 10;
  slider->maxValue = 20;
  // NaN makes ordered comparisons false, so a plain clamp could let it through. It follows a value
  // of 15 here, so the expected 10 shows that it lands on the minimum and does not keep the old
  // value.
  const std::pair<float, float> cases[] = {{5, 10}, {25, 20}, {14.6f, 15}, {std::nanf(""), 10}};
  for (auto [in, out] : cases) {
    slider->SetValue(in);
    EXPECT_FLOAT_EQ(slider->value(), out) << in;
  }
  slider->wholeNumbers = false;
  slider->SetValue(12.5f);
  EXPECT_FLOAT_EQ(slider->value(), 12.5f);
  // (12.5 - 10) / (20 - 10) = 0.25: the share is measured from minValue, not from zero.
  EXPECT_FLOAT_EQ(slider->normalizedValue(), 0.25f);
}
