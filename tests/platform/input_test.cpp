/*
 * Checks the polled input state that the game reads once a frame. Queue calls only record events;
 * Frame applies them, and the getters then answer for that frame, so a test queues, runs a frame
 * and reads. Edges such as GetKeyDown last one frame, held state lasts until a release, and an
 * ended touch stays listed for one frame more. The key capture sits in front of the ordinary key
 * state and hides the key it takes.
 */
#include "platform/input.h"

#include <gtest/gtest.h>

#include <string>

#include "support/input_fixture.h"

using namespace engine;

namespace {

using InputTest = test_support::CleanInput;

}  // namespace

TEST_F(InputTest, PressAndReleaseQueuedTogetherSpanTwoFrames) {
  Input::QueueKey(KeyCode::Escape, true);
  Input::QueueKey(KeyCode::Escape, false);
  // The release waits for the following frame. Applied together, the two would cancel out and a
  // quick tap would be missed by code that polls.
  Frame();
  EXPECT_TRUE(Input::GetKeyDown(KeyCode::Escape));
  EXPECT_TRUE(Input::GetKey(KeyCode::Escape));
  EXPECT_FALSE(Input::GetKeyUp(KeyCode::Escape));
  Frame();
  EXPECT_FALSE(Input::GetKeyDown(KeyCode::Escape));
  EXPECT_TRUE(Input::GetKeyUp(KeyCode::Escape));
  EXPECT_FALSE(Input::GetKey(KeyCode::Escape));
  Frame();
  EXPECT_FALSE(Input::GetKeyUp(KeyCode::Escape));
}

// Down and up are edges, held is a state: however a press reaches the queue (once, or again
// every frame as a key-repeat stream would, or twice in one frame), it is down on its first
// frame only, and one release is up on one frame.
TEST_F(InputTest, AHeldKeyIsDownOnItsFirstFrameOnly) {
  struct Case {
    const char* feed;
    bool againEveryFrame;
    int queuedAtOnce;
  } cases[] = {{"one press", false, 1}, {"repeats while held", true, 1}, {"two at once", false, 2}};
  for (const Case& c : cases) {
    Input::Reset();
    int downs = 0, held = 0, ups = 0, padDowns = 0, mouseDowns = 0;
    for (int frame = 0; frame < 30; ++frame) {
      // Presses are queued on frame 0, or on frames 0 to 19 when repeating. The release comes on
      // frame 20, so the key is held for 20 frames in both cases.
      if (frame == 0 || (c.againEveryFrame && frame < 20)) {
        for (int i = 0; i < c.queuedAtOnce; ++i) {
          Input::QueueKey(KeyCode::Space, true);
          Input::QueueGamepadButton(GamepadButton::South, true);
          Input::QueueMouseButton(0, true);
        }
      }
      if (frame == 20) {
        Input::QueueKey(KeyCode::Space, false);
        Input::QueueGamepadButton(GamepadButton::South, false);
        Input::QueueMouseButton(0, false);
      }
      Frame();
      downs += Input::GetKeyDown(KeyCode::Space);
      held += Input::GetKey(KeyCode::Space);
      ups += Input::GetKeyUp(KeyCode::Space);
      padDowns += Input::GetGamepadButtonDown(GamepadButton::South);
      mouseDowns += Input::GetMouseButtonDown(0);
      // Frame 0 is left out because it holds the real press; a repeat after it must not count as a
      // new one.
      if (frame > 0 && frame < 20) {
        EXPECT_FALSE(Input::anyKeyDown()) << c.feed << " " << frame;
      }
    }
    EXPECT_EQ(downs, 1) << c.feed;
    EXPECT_EQ(padDowns, 1) << c.feed;
    EXPECT_EQ(mouseDowns, 1) << c.feed;
    EXPECT_EQ(held, 20) << c.feed;
    EXPECT_EQ(ups, 1) << c.feed;
  }
}

TEST_F(InputTest, MouseButtonsPositionAndAxes) {
  // Sets a known starting position, so that the next move has a definite delta.
  Input::QueueMouseMove({100, 100});
  Frame();
  Input::QueueMouseMove({130, 90});
  Input::QueueScroll({0, -1});
  Input::QueueMouseButton(0, true);
  Frame();
  EXPECT_TRUE(Input::GetMouseButtonDown(0));
  EXPECT_FLOAT_EQ(Input::mousePosition().x, 130);
  // Mouse axes are a tenth of the movement: 130 - 100 = 30 gives 3.0, and 90 - 100 = -10 gives
  // -1.0.
  EXPECT_FLOAT_EQ(Input::GetAxis("Mouse X"), 3.0f);
  EXPECT_FLOAT_EQ(Input::GetAxis("Mouse Y"), -1.0f);
  EXPECT_FLOAT_EQ(Input::GetAxis("Mouse ScrollWheel"), -1.0f);
  // A frame without events brings the movement axes back to zero, while the button stays held.
  Frame();
  EXPECT_FLOAT_EQ(Input::GetAxis("Mouse X"), 0.0f);
  EXPECT_FLOAT_EQ(Input::GetAxis("Mouse ScrollWheel"), 0.0f);
  EXPECT_TRUE(Input::GetMouseButton(0));
  EXPECT_FALSE(Input::GetMouseButtonDown(0));
  // A button index out of range reads as not pressed.
  EXPECT_FALSE(Input::GetMouseButton(7));
}

TEST_F(InputTest, TouchPhasesDeltasAndFingerIds) {
  Input::QueueTouchDown(3, {10, 10});
  Frame();
  ASSERT_EQ(Input::touchCount(), 1);
  EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Began);
  // GetTouch takes a position in the list; the id given when queueing is found in fingerId.
  EXPECT_EQ(Input::GetTouch(0).fingerId, 3);
  Frame();
  EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Stationary);
  Input::QueueTouchMove(3, {25, 4});
  Frame();
  EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Moved);
  // Deltas run from the last position: 25 - 10 = 15 and 4 - 10 = -6.
  EXPECT_FLOAT_EQ(Input::GetTouch(0).deltaPosition.x, 15);
  EXPECT_FLOAT_EQ(Input::GetTouch(0).deltaPosition.y, -6);
  Input::QueueTouchUp(3, {25, 4});
  Frame();
  // The lifted finger stays in the list for this frame so that its end can be seen, and is gone in
  // the next.
  EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Ended);
  Frame();
  EXPECT_EQ(Input::touchCount(), 0);
  EXPECT_EQ(Input::GetTouch(5).fingerId, 0) << "an index out of range is a default touch";
}

TEST_F(InputTest, TouchSetReplacesFingers) {
  Input::QueueTouchSet({{100, 100}, {300, 100}});
  Frame();
  ASSERT_EQ(Input::touchCount(), 2);
  // A set carries no ids, so fingers are matched by their place in the list: the second goes from
  // 300 to 320, a delta of 20.
  Input::QueueTouchSet({{90, 100}, {320, 100}});
  Frame();
  EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Moved);
  EXPECT_FLOAT_EQ(Input::GetTouch(1).deltaPosition.x, 20);
  // A shorter set lifts the fingers it no longer names; the second one is still counted while its
  // phase is Ended.
  Input::QueueTouchSet({{90, 100}});
  Frame();
  ASSERT_EQ(Input::touchCount(), 2);
  EXPECT_EQ(Input::GetTouch(1).phase, TouchPhase::Ended);
  Frame();
  EXPECT_EQ(Input::touchCount(), 1);
}

TEST_F(InputTest, MouseActsAsOneTouchWhenAsked) {
  Input::SetMouseAsTouch(true);
  EXPECT_TRUE(Input::touchSupported());
  // The pointer is placed before the button goes down: the touch begins with the press, not with
  // the movement.
  Input::QueueMouseMove({50, 60});
  Input::QueueMouseButton(0, true);
  Frame();
  ASSERT_EQ(Input::touchCount(), 1);
  EXPECT_EQ(Input::GetTouch(0).fingerId, 0);
  EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Began);
  Input::QueueMouseMove({70, 60});
  Frame();
  EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Moved);
  Input::QueueMouseButton(0, false);
  Frame();
  EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Ended);
  Frame();
  EXPECT_EQ(Input::touchCount(), 0);
}

TEST_F(InputTest, KeyboardAndStickAxes) {
  Input::SetGamepadConnected(true);
  Input::QueueKey(KeyCode::Right, true);
  // Ten frames of 1/60 s at 3 a second bring the smoothed axis to 0.5, while the raw axis jumps
  // straight to 1.
  for (int i = 0; i < 10; ++i) Frame();
  EXPECT_FLOAT_EQ(Input::GetAxisRaw("Horizontal"), 1.0f);
  EXPECT_NEAR(Input::GetAxis("Horizontal"), 0.5f, 1e-4) << "ramps at 3 a second";
  Input::QueueKey(KeyCode::Right, false);
  Input::QueueGamepadAxis(GamepadAxis::LeftY, 0.1f);  // inside the dead zone
  Frame();
  EXPECT_FLOAT_EQ(Input::GetAxisRaw("Vertical"), 0.0f);
  Input::QueueGamepadAxis(GamepadAxis::LeftY, 1.0f);
  Frame();
  EXPECT_FLOAT_EQ(Input::GetAxisRaw("Vertical"), 1.0f);
  EXPECT_FLOAT_EQ(Input::GetAxis("No Such Axis"), 0.0f);
}

TEST(KeyNames, ScriptNamesRoundTrip) {
  for (const char* n :
       {"Escape", "Space", "Return", "Up", "Down", "Left", "Right", "A", "Z", "F11"})
    EXPECT_EQ(KeyCodeName(KeyCodeFromName(n)), n);
  // A lower-case letter is accepted, but an unknown or shortened name gives None.
  EXPECT_EQ(KeyCodeFromName("q"), KeyCode::Q);
  EXPECT_EQ(KeyCodeFromName("F13"), KeyCode::None);
  EXPECT_EQ(KeyCodeFromName("Esc"), KeyCode::None);
}

TEST_F(InputTest, ReleaseAllLetsGoOfWhatIsHeld) {
  Input::QueueKey(KeyCode::Up, true);
  Input::QueueMouseButton(0, true);
  Input::QueueTouchDown(1, {5, 5});
  Frame();
  // The releases go through the queue like ordinary ones, so the up edge and the Ended phase are
  // seen on the next frame.
  Input::QueueReleaseAll();
  Frame();
  EXPECT_TRUE(Input::GetKeyUp(KeyCode::Up));
  EXPECT_FALSE(Input::GetKey(KeyCode::Up));
  EXPECT_FALSE(Input::GetMouseButton(0));
  EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Ended);
}

// A press still in the queue when the focus goes (Alt of Alt+Tab, in the same batch of
// window events) is let go of too, instead of staying held for good.
TEST_F(InputTest, ReleaseAllAlsoLetsGoOfPressesStillQueued) {
  Input::QueueKey(KeyCode::LeftAlt, true);
  Input::QueueMouseButton(1, true);
  Input::QueueGamepadButton(GamepadButton::East, true);
  Input::QueueTouchDown(2, {7, 7});
  Input::QueueReleaseAll();
  Frame();
  // The queued press still gets its frame, and the release queued behind it follows one frame
  // later.
  EXPECT_TRUE(Input::GetKeyDown(KeyCode::LeftAlt));
  Frame();
  EXPECT_TRUE(Input::GetKeyUp(KeyCode::LeftAlt));
  for (int i = 0; i < 3; ++i) Frame();
  EXPECT_FALSE(Input::GetKey(KeyCode::LeftAlt));
  EXPECT_FALSE(Input::GetMouseButton(1));
  EXPECT_FALSE(Input::GetGamepadButton(GamepadButton::East));
  EXPECT_EQ(Input::touchCount(), 0);
  EXPECT_FALSE(Input::anyKey());
}

TEST_F(InputTest, ACapturedKeyReachesOnlyTheCapture) {
  // Escape as much as a letter: the capture's owner decides what the key means.
  for (KeyCode key : {KeyCode::I, KeyCode::Escape, KeyCode::Up}) {
    SCOPED_TRACE(std::string(KeyCodeName(key)));
    // The round before ends with its key held, so the state is cleared first.
    Input::Reset();
    Input::CaptureNextKey();
    EXPECT_TRUE(Input::capturingKey());
    Frame();
    EXPECT_EQ(Input::TakeCapturedKey(), KeyCode::None) << "nothing pressed yet";
    Input::QueueKey(key, true);
    Frame();
    EXPECT_FALSE(Input::capturingKey()) << "one key per capture";
    EXPECT_FALSE(Input::GetKeyDown(key));
    EXPECT_FALSE(Input::GetKey(key));
    EXPECT_FALSE(Input::anyKey());
    EXPECT_FALSE(Input::GetBackKeyDown());
    // Taking the key also clears it, so a second call gives None.
    EXPECT_EQ(Input::TakeCapturedKey(), key);
    EXPECT_EQ(Input::TakeCapturedKey(), KeyCode::None) << "taken once";
    Frame();
    EXPECT_FALSE(Input::GetKey(key)) << "still held, still swallowed";
    // For the Up key this shows that the axes do not see a swallowed key either.
    EXPECT_EQ(Input::GetAxisRaw("Vertical"), 0.0f);
    Input::QueueKey(key, false);
    Frame();
    EXPECT_FALSE(Input::GetKeyUp(key)) << "its release is swallowed too";
    // The key is swallowed from the captured press up to its release; after that it behaves
    // normally.
    Input::QueueKey(key, true);
    Frame();
    EXPECT_TRUE(Input::GetKeyDown(key)) << "the next press is an ordinary one";
    EXPECT_TRUE(Input::GetKey(key));
  }
}

TEST_F(InputTest, ADisarmedCaptureTakesNothing) {
  Input::CaptureNextKey();
  // Passing false withdraws the capture before any key has met it.
  Input::CaptureNextKey(false);
  Input::QueueKey(KeyCode::W, true);
  Frame();
  EXPECT_TRUE(Input::GetKeyDown(KeyCode::W));
  EXPECT_EQ(Input::TakeCapturedKey(), KeyCode::None);
  // A key already held when the capture starts is not a press: the next one is taken.
  Input::CaptureNextKey();
  Frame();
  // W was pressed before the capture began, so it stays visible as held and does not use the
  // capture up; the new press of D does.
  EXPECT_TRUE(Input::GetKey(KeyCode::W));
  Input::QueueKey(KeyCode::D, true);
  Frame();
  EXPECT_EQ(Input::TakeCapturedKey(), KeyCode::D);
  EXPECT_TRUE(Input::GetKey(KeyCode::W));
}
