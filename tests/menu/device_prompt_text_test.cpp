// DevicePromptText: the words of each device in a pattern, and a shown text that follows
// the device the player turns to.

#include "menu/device_prompt_text.h"

#include <gtest/gtest.h>

#include "platform/input.h"
#include "platform/ui.h"
#include "support/test_world.h"

using namespace engine;
using testing_support::WorldTest;

// Expand is called directly with a device, so no world or input is needed here.
TEST(DevicePromptWords, EachDeviceHasItsWordsAndTouchKeepsTheTouchScreenText) {
  struct Case {
    const char* pattern;
    InputDevice device;
    const char* expected;
  };
  const Case cases[] = {
      {"{TAP} TO PLAY", InputDevice::Touch, "TAP TO PLAY"},
      {"{TAP} TO PLAY", InputDevice::Mouse, "CLICK TO PLAY"},
      {"{TAP} TO PLAY", InputDevice::Keyboard, "PRESS ENTER TO PLAY"},
      {"{TAP} TO PLAY", InputDevice::Gamepad, "PRESS A TO PLAY"},
      {"{TAP_ON} LEVEL 1 TO START", InputDevice::Touch, "TAP LEVEL 1 TO START"},
      {"{TAP_ON} LEVEL 1 TO START", InputDevice::Keyboard, "PRESS ENTER ON LEVEL 1 TO START"},
      {"{TAP_ON} NEXT TO PICK", InputDevice::Gamepad, "PRESS A ON NEXT TO PICK"},
      {"HOLD {PEDAL} TO DRIVE", InputDevice::Touch, "HOLD THE PEDAL TO DRIVE"},
      {"HOLD {PEDAL} TO DRIVE", InputDevice::Keyboard, "HOLD UP / W TO DRIVE"},
      {"HOLD {PEDAL} TO DRIVE", InputDevice::Mouse, "HOLD UP / W TO DRIVE"},
      {"HOLD {PEDAL} TO DRIVE", InputDevice::Gamepad, "HOLD RT TO DRIVE"},
      {"PRESS {NITRO} FOR A BOOST!", InputDevice::Touch, "PRESS NITRO FOR A BOOST!"},
      {"PRESS {NITRO} FOR A BOOST!", InputDevice::Keyboard, "PRESS SPACE FOR A BOOST!"},
      {"PRESS {NITRO} FOR A BOOST!", InputDevice::Gamepad, "PRESS RB FOR A BOOST!"},
      // What is no word of the table stays as written.
      {"{TAP}{TAP}", InputDevice::Mouse, "CLICKCLICK"},
      {"{JUMP} OR {TAP}", InputDevice::Mouse, "{JUMP} OR CLICK"},
      {"OPEN { BRACE {TAP", InputDevice::Mouse, "OPEN { BRACE {TAP"},
      {"}{TAP}{", InputDevice::Keyboard, "}PRESS ENTER{"},
      {"", InputDevice::Keyboard, ""},
  };
  // All rows fail at the same source line, so the message adds the pattern and the device to tell
  // which one it was.
  for (const Case& c : cases)
    EXPECT_EQ(DevicePromptText::Expand(c.pattern, c.device), c.expected)
        << c.pattern << " / " << InputDeviceName(c.device);
}

class DevicePromptTest : public WorldTest {
 protected:
  void SetUp() override {
    // The setting is static, so it is cleared before and after each test. Were it on, the mouse
    // would pass for a finger and the "CLICK" texts below would not come.
    Input::SetMouseAsTouch(false);
    tw.world().AddSystem<InputSystem>();
  }
  void TearDown() override { Input::SetMouseAsTouch(false); }
  Text& MakeText(const char* initial) {
    return *CreateGameObject("Caption").AddComponent<Text>(initial);
  }
};

// The device goes from mouse to keyboard to gamepad and back to mouse, with one frame after each
// input for the text to catch up.
TEST_F(DevicePromptTest, TheTextFollowsTheDeviceFromTheStart) {
  Text& text = MakeText("TAP TO PLAY");
  DevicePromptText::Attach(text, "{TAP} TO PLAY");
  EXPECT_EQ(text.text, "CLICK TO PLAY") << "written for the device in use as it is attached";
  // Down is not the key the prompt names: using the keyboard at all is enough to change the words.
  Input::QueueKey(KeyCode::Down, true);
  tw.Frames(1);
  EXPECT_EQ(text.text, "PRESS ENTER TO PLAY");
  // No release of Down was queued, so the newest press decides the device and not what is still
  // held.
  Input::QueueGamepadButton(GamepadButton::DpadDown, true);
  tw.Frames(1);
  EXPECT_EQ(text.text, "PRESS A TO PLAY");
  Input::QueueMouseButton(0, true);
  tw.Frames(1);
  EXPECT_EQ(text.text, "CLICK TO PLAY");
}

// A hidden prompt keeps its old words even though the device changes during these two frames.
TEST_F(DevicePromptTest, AHiddenPromptIsRightTheMomentItShowsAgain) {
  Text& text = MakeText("");
  DevicePromptText::Attach(text, "{TAP} TO GO ON");
  text.gameObject().SetActive(false);
  Input::QueueKey(KeyCode::Return, true);
  tw.Frames(2);
  EXPECT_EQ(text.text, "CLICK TO GO ON") << "hidden, it waits";
  // No frame runs between this and the check, so the text has to be rewritten as the object
  // becomes active; waiting for the next update would show the old words first.
  text.gameObject().SetActive(true);
  EXPECT_EQ(text.text, "PRESS ENTER TO GO ON");
}

TEST_F(DevicePromptTest, WithoutAPatternOrATextNothingIsWritten) {
  Text& text = MakeText("AS BUILT");
  // Added without Attach, the prompt has neither a pattern nor a text assigned to it.
  auto* prompt = text.gameObject().AddComponent<DevicePromptText>();
  // The key does change the device, which would trigger a rewrite if there were a pattern to
  // write.
  Input::QueueKey(KeyCode::Return, true);
  tw.Frames(1);
  EXPECT_EQ(text.text, "AS BUILT");
  // The device is the same as in the frame before, so a new pattern alone must be enough to cause
  // a write.
  prompt->Template = "{TAP}";
  tw.Frames(1);
  EXPECT_EQ(text.text, "PRESS ENTER") << "the object's own text, once there is a pattern";
  GameObject& bare = CreateGameObject("NoText");
  bare.AddComponent<DevicePromptText>()->Template = "{TAP}";
  tw.Frames(1);  // no text to write: nothing breaks
}
