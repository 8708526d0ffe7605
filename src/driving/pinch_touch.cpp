/*
 * Pans and zooms a camera from the mouse or from touches, chosen each frame by whether touch is
 * supported. Both paths end in PanCamera and ZoomCamera, which work on differences from the last
 * pointer or pinch position, so a gesture must record its start before it moves anything.
 */
#include "driving/pinch_touch.h"

#include <algorithm>

#include "platform/input.h"

void PinchTouch::Awake() { cam = gameObject().GetComponent<engine::Camera>(); }

void PinchTouch::Update() {
  if (!engine::Input::touchSupported())
    HandleMouse();
  else
    HandleTouches();
}

void PinchTouch::HandleMouse() {
  using engine::Input;
  engine::Vector3 m = Input::mousePosition();
  if (Input::GetMouseButtonDown(0))
    lastPanPosition = {m.x, m.y};
  else if (Input::GetMouseButton(0))
    PanCamera({m.x, m.y});
  ZoomCamera(Input::GetAxis("Mouse ScrollWheel"), ZoomSpeedMouse);
}

void PinchTouch::HandleTouches() {
  using engine::Input;
  int count = Input::touchCount();
  if (count == 2) {
    std::array<engine::Vector2, 2> now{Input::GetTouch(0).position, Input::GetTouch(1).position};
    // The first frame of a pinch only records the fingers, as there is no earlier distance to
    // compare. Later, spreading from 200 to 250 pixels narrows the view by 50 * 0.1 = 5 degrees.
    if (wasZoomingLastFrame) {
      float before = engine::Vector2::Distance(lastZoomPositions[0], lastZoomPositions[1]);
      float after = engine::Vector2::Distance(now[0], now[1]);
      ZoomCamera(after - before, ZoomSpeedTouch);
    } else {
      wasZoomingLastFrame = true;
    }
    lastZoomPositions = now;
    return;
  }
  wasZoomingLastFrame = false;
  if (count != 1) return;
  engine::Touch touch = Input::GetTouch(0);
  if (touch.phase == engine::TouchPhase::Began) {
    lastPanPosition = touch.position;
    // Remembering the finger keeps another one from panning against a start point it never set.
    panFingerId = touch.fingerId;
  } else if (touch.phase == engine::TouchPhase::Moved && touch.fingerId == panFingerId) {
    PanCamera(touch.position);
  }
}

void PinchTouch::PanCamera(engine::Vector2 newPanPosition) {
  if (!cam) return;
  engine::Vector2 d = lastPanPosition - newPanPosition;
  // A screen distance in fractions of the camera's view.
  engine::Rect r = cam->pixelRect();
  engine::Vector3 offset{r.width > 0 ? d.x / r.width : 0.0f, r.height > 0 ? d.y / r.height : 0.0f,
                         0};
  engine::Transform& t = transform();
  // Last minus new moves the camera against the drag: 100 pixels right on a 1000 pixel wide view
  // gives -0.1 * 20 = -2 units in x. Vertical drag moves it along world z, so its height stays.
  t.Translate({offset.x * PanSpeed, 0, offset.y * PanSpeed}, engine::Space::World);
  engine::Vector3 p = t.position();
  p.x = std::clamp(p.x, BoundsX[0], BoundsX[1]);
  p.z = std::clamp(p.z, BoundsZ[0], BoundsZ[1]);
  t.SetPosition(p);
  // Updated even when the bounds stopped the camera, so dragging back responds at once.
  lastPanPosition = newPanPosition;
}

void PinchTouch::ZoomCamera(float offset, float speed) {
  if (offset == 0.0f || !cam) return;
  cam->fieldOfView = std::clamp(cam->fieldOfView - offset * speed, ZoomBounds[0], ZoomBounds[1]);
}
