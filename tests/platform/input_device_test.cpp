// The last used input device: each kind of press hands over, releases, drift and pointer
// movement do not, and --touch makes the mouse a finger.

#include <gtest/gtest.h>

#include <functional>

#include "platform/input.h"
#include "support/input_fixture.h"

using namespace engine;

namespace {

using InputDeviceTest = test_support::CleanInput;

// The feed functions in the case table capture nothing, so they step frames through this free
// function.
void NextFrame() { Input::BeginFrame(1.0f / 60); }

// One handover: start on `from`, run `feed`, then expect `expected`. Where the input must not hand
// over, `expected` equals `from`.
struct Case {
  const char* what;
  InputDevice from;
  std::function<void()> feed;
  InputDevice expected;
};

// Puts the state on `device` with a press of its own.
void Become(InputDevice device) {
  // Press and release are queued together, so nothing stays held to disturb the input under test.
  // The pair is spread over two frames, which the caller has to run.
  switch (device) {
    case InputDevice::Mouse:
      Input::QueueMouseButton(0, true);
      Input::QueueMouseButton(0, false);
      break;
    case InputDevice::Keyboard:
      Input::QueueKey(KeyCode::Up, true);
      Input::QueueKey(KeyCode::Up, false);
      break;
    case InputDevice::Gamepad:
      Input::QueueGamepadButton(GamepadButton::South, true);
      Input::QueueGamepadButton(GamepadButton::South, false);
      break;
    case InputDevice::Touch:
      Input::QueueTouchDown(3, {10, 10});
      Input::QueueTouchUp(3, {10, 10});
      break;
  }
}

}  // namespace

TEST_F(InputDeviceTest, APlainRunStartsOnTheMouseAndATouchRunOnTouch) {
  EXPECT_EQ(Input::LastDevice(), InputDevice::Mouse);
  Input::SetMouseAsTouch(true);
  // Reset picks the starting device from the touch setting: Touch while the mouse acts as a
  // finger, Mouse otherwise.
  Input::Reset();
  EXPECT_EQ(Input::LastDevice(), InputDevice::Touch);
  // Turning the setting off moves the device back to the mouse at once, with no Reset.
  Input::SetMouseAsTouch(false);
  EXPECT_EQ(Input::LastDevice(), InputDevice::Mouse);
}

TEST_F(InputDeviceTest, EachPressHandsOverAndMovementReleasesAndDriftDoNot) {
  // Axes hand over by how far they are pushed, in either direction: -0.8 on a stick and 0.9 on a
  // trigger do, 0.3 does not.
  const Case cases[] = {
      {"a key", InputDevice::Mouse, [] { Input::QueueKey(KeyCode::Return, true); },
       InputDevice::Keyboard},
      {"a mouse button", InputDevice::Keyboard, [] { Input::QueueMouseButton(1, true); },
       InputDevice::Mouse},
      {"the wheel", InputDevice::Gamepad,
       [] {
         Input::QueueScroll({0, 1});
       },
       InputDevice::Mouse},
      {"a pad button", InputDevice::Keyboard,
       [] { Input::QueueGamepadButton(GamepadButton::Start, true); }, InputDevice::Gamepad},
      {"a stick pushed far", InputDevice::Mouse,
       [] { Input::QueueGamepadAxis(GamepadAxis::LeftX, -0.8f); }, InputDevice::Gamepad},
      {"a trigger pulled far", InputDevice::Touch,
       [] { Input::QueueGamepadAxis(GamepadAxis::RightTrigger, 0.9f); }, InputDevice::Gamepad},
      {"a finger", InputDevice::Keyboard,
       [] {
         Input::QueueTouchSet({{5, 5}});
       },
       InputDevice::Touch},
      {"the pointer moving", InputDevice::Keyboard,
       [] {
         Input::QueueMouseMove({300, 200});
       },
       InputDevice::Keyboard},
      {"a resting stick's drift", InputDevice::Keyboard,
       [] { Input::QueueGamepadAxis(GamepadAxis::LeftY, 0.3f); }, InputDevice::Keyboard},
      {"letting go of everything", InputDevice::Touch,
       [] {
         // Space is held first and a touch comes after it, so releasing everything lets go of a
         // key while Touch is the last device. If releases counted, the result would be Keyboard.
         Input::QueueKey(KeyCode::Space, true);
         NextFrame();
         Become(InputDevice::Touch);
         NextFrame();
         NextFrame();
         Input::QueueReleaseAll();
       },
       InputDevice::Touch},
  };
  for (const Case& c : cases) {
    // Drops keys and axes that the case before left held.
    Input::Reset();
    Become(c.from);
    // Two frames, since the release queued by Become is seen one frame after its press.
    Frame();
    Frame();
    ASSERT_EQ(Input::LastDevice(), c.from) << c.what;
    c.feed();
    // The second frame shows that the device also stays put once the input has been handled.
    Frame();
    Frame();
    EXPECT_EQ(Input::LastDevice(), c.expected)
        << c.what << ": " << InputDeviceName(Input::LastDevice());
  }
}

TEST_F(InputDeviceTest, WithTouchTheMouseIsAFingerButKeysStillHandOver) {
  Input::SetMouseAsTouch(true);
  Input::Reset();
  Input::QueueKey(KeyCode::Return, true);
  Frame();
  EXPECT_EQ(Input::LastDevice(), InputDevice::Keyboard);
  // The same button press that means Mouse in a plain run counts as Touch here.
  Input::QueueMouseButton(0, true);
  Frame();
  EXPECT_EQ(Input::LastDevice(), InputDevice::Touch);
}
