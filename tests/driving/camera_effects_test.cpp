/*
 * Checks the camera components and two neighbours of theirs: an orbit camera that turns by itself
 * or by dragging, a top camera with pinch zoom and pan, a light driven by a curve, and a canvas
 * whose render mode depends on the scene. Most tests queue mouse, key or touch input, run frames
 * so that it is delivered, and read the resulting angle, position or field of view. Input and the
 * orbit's drag flags are static, so the fixture resets Input before and after each test.
 */
#include <gtest/gtest.h>

#include "driving/light_behavior_auto.h"
#include "driving/my_ui_camera_settings.h"
#include "driving/newcamerarotation.h"
#include "driving/pinch_touch.h"
#include "driving_fixture.h"
#include "platform/input.h"
#include "platform/render.h"

using namespace driving_test;

namespace {

class Cameras : public FreshProgress {
 protected:
  void SetUp() override {
    FreshProgress::SetUp();
    tw.world().AddSystem<InputSystem>();
    Input::Reset();
  }
  void TearDown() override {
    // Undoes the touch setting that the pinch and pan tests switch on, so that later tests see a
    // plain mouse again.
    Input::SetMouseAsTouch(false);
    Input::Reset();
    FreshProgress::TearDown();
  }

  // The player stands away from the origin, so an orbit around the wrong centre would show. The
  // frame lets the camera find its target and take its first position before a test reads it.
  newcamerarotation& Orbit() {
    GameObject& player = CreateGameObject("Vehicle");
    player.tag = "Player";
    player.transform().SetPosition({3, 0, 4});
    GameObject& camera = CreateGameObject("OrbitCamera");
    auto* orbit = camera.AddComponent<newcamerarotation>();
    tw.Frames(1);
    return *orbit;
  }

  // Mouse press at `from`, a move to `to` in the next frame, release the frame after.
  void MouseStroke(Vector2 from, Vector2 to) {
    // The pointer reaches the starting point in a frame of its own before the press, so that this
    // jump is not taken as part of the drag.
    Input::QueueMouseMove(from);
    tw.Frames(1);
    Input::QueueMouseButton(0, true);
    tw.Frames(1);
    Input::QueueMouseMove(to);
    tw.Frames(1);
    Input::QueueMouseButton(0, false);
    tw.Frames(1);
  }
};

}  // namespace

TEST_F(Cameras, OrbitStartsAtItsAnglesAroundThePlayerAndClampsThePitch) {
  newcamerarotation& orbit = Orbit();
  EXPECT_EQ(newcamerarotation::Instance.Get(), &orbit);
  ASSERT_TRUE(orbit.target);
  EXPECT_NEAR(orbit.x, 90.0f, 0.01f);
  EXPECT_NEAR(orbit.y, 45.0f, 0.01f);
  Vector3 offset = orbit.transform().position() - Vector3{3, 0, 4};
  EXPECT_NEAR(offset.Magnitude(), orbit.distance, 1e-3f);
  // Pitch is held between -20 and 80 degrees, and a value inside that range passes through
  // unchanged.
  for (auto [pitch, clamped] : {std::pair{100.0f, 80.0f}, {-50.0f, -20.0f}, {30.0f, 30.0f}}) {
    orbit.y = pitch;
    tw.Frames(1);
    EXPECT_FLOAT_EQ(orbit.y, clamped) << pitch;
  }
}

TEST_F(Cameras, OrbitCirclesOnItsOwnWhileNotDragged) {
  newcamerarotation& orbit = Orbit();
  orbit.rotationSpeed = 2.0f;
  float before = orbit.x;
  tw.Advance(1.0f);
  // A rotationSpeed of 2 gives 2 * 250 * 0.02 = 10 degrees a second. The tolerance of 0.2 is less
  // than one step of a third of a degree, so even a single missing step fails.
  EXPECT_NEAR(orbit.x - before, 2.0f * 250.0f * 0.02f, 0.2f);
}

// On its own the orbit turns in steps of its rate (two 60 Hz frames a step at 30), so the
// frames between are unchanged pictures; a while after the last input it stands still, and
// any press starts it again.
TEST_F(Cameras, OrbitCirclesInStepsAndRestsWithoutInput) {
  newcamerarotation& orbit = Orbit();
  orbit.rotationSpeed = 2.0f;
  orbit.restAfterSeconds = 3.0f;
  // 10 degrees a second over 30 steps is about 0.333 degrees a step.
  const float perStep = 2.0f * 250.0f * 0.02f / 30.0f;
  std::vector<float> seen;
  for (int i = 0; i < 8; ++i) {
    tw.Frames(1);
    seen.push_back(orbit.x);
  }
  // Eight samples give seven differences; with a step every other frame, three or four of them are
  // moves, and no two are adjacent.
  int moves = 0;
  bool movedBefore = false;
  for (size_t i = 1; i < seen.size(); ++i) {
    float d = seen[i] - seen[i - 1];
    bool moved = d != 0.0f;
    if (moved) {
      EXPECT_NEAR(d, perStep, 1e-3f) << "frame " << i;
    }
    EXPECT_FALSE(moved && movedBefore) << "two steps in a row at frame " << i;
    moves += moved;
    movedBefore = moved;
  }
  EXPECT_GE(moves, 3) << "one step every other frame";
  EXPECT_FALSE(orbit.resting());

  // The eight frames above count as time without input too, so the 3 s limit has passed by the end
  // of this wait.
  tw.Advance(3.0f);
  EXPECT_TRUE(orbit.resting());
  Vector3 still = orbit.transform().position();
  tw.Advance(1.0f);
  EXPECT_EQ(orbit.transform().position(), still) << "at rest the view does not move";

  // Waking is checked after half a second, well before the 3 s limit could put the orbit to rest
  // again.
  Input::QueueKey(KeyCode::Space, true);
  tw.Frames(1);
  Input::QueueKey(KeyCode::Space, false);
  tw.Advance(0.5f);
  EXPECT_FALSE(orbit.resting()) << "a key press wakes it";
  EXPECT_NE(orbit.transform().position(), still);

  // The orbit has to be at rest again first, or the drag would have nothing to wake.
  tw.Advance(3.0f);
  ASSERT_TRUE(orbit.resting());
  MouseStroke({500, 500}, {520, 530});
  tw.Advance(0.5f);
  EXPECT_FALSE(orbit.resting()) << "so does a drag";

  orbit.restAfterSeconds = 0.0f;
  tw.Advance(10.0f);
  EXPECT_FALSE(orbit.resting()) << "0: it never rests";
}

// Both strokes end 10 px away in y and differ in x, 3 px against 10. The short one has cleared
// isDrag by the frame of the release; the longer one still holds it then and drops it shortly
// after.
TEST_F(Cameras, ATapEndsTheDragAtOnceALongDragAMomentLater) {
  Orbit();
  MouseStroke({500, 500}, {503, 510});  // 3 px right, 10 px up
  EXPECT_FALSE(newcamerarotation::isDrag);
  EXPECT_FALSE(newcamerarotation::isMousePressed);
  MouseStroke({500, 500}, {510, 510});
  EXPECT_TRUE(newcamerarotation::isDrag);
  // Three frames are 0.05 s, enough to outlast that delay.
  tw.Frames(3);  // about 0.02 s later
  EXPECT_FALSE(newcamerarotation::isDrag);
}

TEST_F(Cameras, DraggingUpwardsPitchesTheViewDownToItsLimit) {
  newcamerarotation& orbit = Orbit();
  Input::QueueMouseMove({500, 500});
  tw.Frames(1);
  Input::QueueMouseButton(0, true);
  tw.Frames(1);
  // The pitch starts at 45, so 35 degrees remain to the limit. Twenty moves of 40 px make 800 px,
  // meant to go well past it, so that the exact 80 comes from the clamp.
  for (int i = 1; i <= 20; ++i) {
    Input::QueueMouseMove({500, 500 - 40.0f * float(i)});
    tw.Frames(1);
  }
  EXPECT_FLOAT_EQ(orbit.y, 80.0f);
  Input::QueueMouseButton(0, false);
  tw.Frames(1);
}

TEST_F(Cameras, PinchZoomAndScrollStayInsideTheFieldOfViewBounds) {
  GameObject& go = CreateGameObject("TopCamera");
  auto* cam = go.AddComponent<Camera>();
  auto* pinch = go.AddComponent<PinchTouch>();
  cam->fieldOfView = 60.0f;
  Input::SetMouseAsTouch(true);  // touches are reported supported
  Input::QueueTouchSet({{800, 500}, {1000, 500}});
  tw.Frames(1);
  // The fingers move 100 px further apart and the view narrows by 10 degrees, which is 0.1 degree
  // a pixel.
  Input::QueueTouchSet({{750, 500}, {1050, 500}});
  tw.Frames(1);
  EXPECT_NEAR(cam->fieldOfView, 50.0f, 1e-3f);  // 200 px to 300 px apart: 10 degrees
  // Each call asks for another 10 degrees less, which from 50 would end at -50; the lower bound
  // holds it at 10.
  for (int i = 0; i < 10; ++i) pinch->ZoomCamera(100.0f, PinchTouch::ZoomSpeedTouch);
  EXPECT_FLOAT_EQ(cam->fieldOfView, 10.0f);
  // A negative offset widens the view, by half a degree at the mouse speed. The 400 calls below
  // ask for 200 degrees, and the upper bound stops them at 85.
  pinch->ZoomCamera(-1.0f, PinchTouch::ZoomSpeedMouse);
  EXPECT_FLOAT_EQ(cam->fieldOfView, 10.5f);
  for (int i = 0; i < 400; ++i) pinch->ZoomCamera(-1.0f, PinchTouch::ZoomSpeedMouse);
  EXPECT_FLOAT_EQ(cam->fieldOfView, 85.0f);
  // With no offset the view stays put, however large the speed is.
  pinch->ZoomCamera(0.0f, 1000.0f);
  EXPECT_FLOAT_EQ(cam->fieldOfView, 85.0f);
}

TEST_F(Cameras, PanFollowsTheFingerAndStaysInsideItsBounds) {
  GameObject& go = CreateGameObject("TopCamera");
  go.transform().SetPosition({0, 30, -10});
  go.AddComponent<Camera>();
  auto* pinch = go.AddComponent<PinchTouch>();
  Input::SetMouseAsTouch(true);
  Input::QueueTouchSet({{960, 540}});
  tw.Frames(1);
  Input::QueueTouchSet({{900, 540}});  // a drag to the left moves the camera right
  tw.Frames(1);
  EXPECT_GT(go.transform().position().x, 0.0f);
  EXPECT_FLOAT_EQ(go.transform().position().y, 30.0f);
  // Calls PanCamera directly with corner-to-corner swings across a 1920 by 1080 screen, the
  // largest it can be given there, and checks the bounds after each round: x from -10 to 5, z from
  // -18 to -4.
  for (int i = 0; i < 50; ++i) {
    pinch->PanCamera({0, 0});
    pinch->PanCamera({1920, 1080});
    pinch->PanCamera({0, 1080});
    pinch->PanCamera({1920, 0});
    Vector3 p = go.transform().position();
    ASSERT_GE(p.x, -10.0f);
    ASSERT_LE(p.x, 5.0f);
    ASSERT_GE(p.z, -18.0f);
    ASSERT_LE(p.z, -4.0f);
  }
}

TEST_F(Cameras, LightRepeatsItsCurveEveryCycle) {
  GameObject& go = CreateGameObject("Lamp");
  auto* light = go.AddComponent<Light>();
  auto* curve = go.AddComponent<LightBehaviorAuto>();
  // The curve rises from 0 to 1 at its middle and falls back. GraphScaleX stretches it to a 2 s
  // cycle, so 0.5 s is a quarter of the way through, halfway up the rise.
  curve->LightCurve.keys = {{0, 0}, {0.5f, 1}, {1, 0}};
  curve->GraphScaleX = 2;
  curve->GraphScaleY = 1;
  tw.Frames(1);
  tw.Advance(0.5f);
  float quarter = light->intensity;
  EXPECT_NEAR(quarter, 0.5f, 0.05f);
  // A whole cycle later the light must be at the same point of the curve.
  tw.Advance(2.0f);
  EXPECT_NEAR(light->intensity, quarter, 0.05f);
  // GraphScaleY divides the curve's value, so doubling it turns about 0.5 into 0.25 at the same
  // point of the cycle.
  curve->GraphScaleY = 2;
  tw.Advance(2.0f);
  EXPECT_NEAR(light->intensity, quarter / 2, 0.05f);
}

TEST_F(Cameras, CanvasDrawsThroughTheCameraOnlyInSceneFour) {
  // The scenes are added in order so that their load index matches the number in their name; the
  // canvas setting goes by that index.
  for (int i = 0; i < 5; ++i) {
    tw.AddScene("Scene" + std::to_string(i), [] {
      GameObject& camera = CreateGameObject("Main Camera");
      camera.tag = "MainCamera";
      camera.AddComponent<Camera>();
      GameObject& group = CreateGameObject("AllVehicals");
      group.tag = "AllVehicals";
      GameObject& ui = CreateGameObject("VehicleCanvas");
      ui.AddComponent<Canvas>();
      ui.AddComponent<MyUICameraSettings>();
    });
  }
  SceneManager::LoadScene(3);
  tw.Frames(2);
  auto* settings = FindObjectOfType<MyUICameraSettings>();
  ASSERT_NE(settings, nullptr);
  EXPECT_EQ(settings->ab, 2);
  EXPECT_TRUE(settings->allVehicals->SurvivesLoads());
  EXPECT_EQ(settings->gameObject().GetComponent<Canvas>()->renderMode,
            RenderMode::ScreenSpaceOverlay);
  SceneManager::LoadScene(4);
  tw.Frames(2);
  // Looked up again because the first component belonged to scene 3, which the load has replaced.
  settings = FindObjectOfType<MyUICameraSettings>();
  auto* canvas = settings->gameObject().GetComponent<Canvas>();
  EXPECT_EQ(canvas->renderMode, RenderMode::ScreenSpaceCamera);
  EXPECT_EQ(canvas->worldCamera.Get(), Camera::main());
}
