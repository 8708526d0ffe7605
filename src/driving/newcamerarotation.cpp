/*
 * Orbits the camera around a target using two angles: x is the yaw and y the pitch. Update turns
 * raw pointer state into press, drag and release; LateUpdate then changes the angles, by the drag
 * or by the slow circling, and places the camera. The static isDrag decides which of the two
 * applies, and sinceInput_ decides when the circling rests.
 */
#include "driving/newcamerarotation.h"

#include <cmath>

#include "driving/camera_move.h"
#include "platform/clock.h"
#include "platform/input.h"
#include "platform/physics.h"
#include "platform/ui.h"
#include "progress/data_centre.h"

namespace {

// Touch input stands for a mobile device (also the desktop's --touch mode).
bool Mobile() { return engine::Input::touchSupported(); }

}  // namespace

newcamerarotation::newcamerarotation() {
  Expose("StartCounting", &newcamerarotation::StartCounting);
}

void newcamerarotation::Awake() {
  int vehicle = DataCentre::CurrentVehicleinSelection;
  // A selection outside Cars, or an empty entry, activates no car.
  if (vehicle >= 0 && vehicle < static_cast<int>(Cars.size()) && Cars[vehicle])
    Cars[vehicle]->SetActive(true);
  if (!Instance) Instance = this;
  if (engine::GameObject* player = engine::GameObject::FindWithTag("Player"))
    target = &player->transform();
  transform().SetEulerAngles({45, 90, 0});
}

// Shown again, it circles again.
void newcamerarotation::OnEnable() {
  sinceInput_ = 0.0f;
  pending_ = 0.0f;
}

void newcamerarotation::Start() {
  transform().SetEulerAngles({45, 90, 0});
  SetEnabled(true);
  isDrag = false;
  engine::Vector3 angles = transform().eulerAngles();
  // The names cross over: x takes the turn about the vertical axis (90) and y the tilt (45).
  x = angles.y;
  y = angles.x;
  // A body on the camera must not tumble while it orbits.
  if (auto* body = gameObject().GetComponent<engine::Rigidbody>()) {
    body->inertiaScale = {1e6f, 1e6f, 1e6f};
    body->SetAngularVelocity({});
  }
  ApplyPose();
}

void newcamerarotation::Update() {
  SetEnabled(true);
  PollPointer();
}

void newcamerarotation::LateUpdate() {
  if (!target) return;
  if (isDrag) {
    if (Mobile()) {
      if (engine::Input::touchCount() > 0) {
        engine::Vector2 d = engine::Input::GetTouch(0).deltaPosition;
        // At xSpeed 250, a 10 pixel move turns the view by 10 * 250 * 0.008 = 20 degrees.
        x += d.x * xSpeed * 0.008f;
        y -= d.y * ySpeed * 0.008f;
      }
    } else {
      x += engine::Input::GetAxis("Mouse X") * xSpeed * 0.02f;
      y -= engine::Input::GetAxis("Mouse Y") * ySpeed * 0.02f;
    }
  } else {
    Circle(engine::Time::deltaTime);
  }
  y = ClampAngle(y, yMinLimit, yMaxLimit);
  ApplyPose();
}

bool newcamerarotation::resting() const {
  return restAfterSeconds > 0.0f && sinceInput_ >= restAfterSeconds;
}

void newcamerarotation::Circle(float dt) {
  if (dt <= 0.0f) return;
  sinceInput_ += dt;
  if (resting()) {
    // Dropping the saved time keeps the view from jumping when the next input wakes it.
    pending_ = 0.0f;
    return;
  }
  pending_ += dt;
  float turned = pending_;
  if (stepsPerSecond > 0.0f) {
    const float step = 1.0f / stepsPerSecond;
    if (pending_ + 1e-4f < step) return;
    // Only whole steps are turned and the remainder stays in pending_. At 30 steps per second and
    // 60 frames per second, every second frame turns 1/30 s worth. The 1e-4 slack keeps rounding
    // from delaying a step by a frame.
    turned = std::floor((pending_ + 1e-4f) / step) * step;
  }
  pending_ -= turned;
  x += rotationSpeed * turned * xSpeed * 0.02f;
}

void newcamerarotation::ApplyPose() {
  rotation = engine::Quaternion::Euler(y, x, 0);
  engine::Vector3 centre = target ? target->position() : engine::Vector3{};
  // Backing off by distance along the view direction keeps the target in the centre at any angle.
  position = rotation * engine::Vector3{0, 0, -distance} + centre;
  if (!target) return;
  transform().SetPositionAndRotation(position, rotation);
}

float newcamerarotation::ClampAngle(float angle, float min, float max) {
  return CameraMove::ClampAngle(angle, min, max);
}

void newcamerarotation::PollPointer() {
  using engine::Input;
  if (Mobile() && Input::touchCount() > 1) isDrag = false;
  bool down;
  engine::Vector2 at;
  if (Input::touchCount() > 0) {
    down = true;
    at = Input::GetTouch(0).position;
  } else {
    down = Input::GetMouseButton(0);
    engine::Vector3 m = Input::mousePosition();
    at = {m.x, m.y};
  }
  // Runs before the interface check below, so a press on a button also wakes the circling.
  if (down || isDrag || Input::anyKeyDown()) sinceInput_ = 0.0f;
  bool released = wasDown_ && !down;
  bool pressed = !wasDown_ && down;
  bool moved = wasDown_ && down && (at.x != lastPointer_.x || at.y != lastPointer_.y);
  wasDown_ = down;
  if (released) at = lastPointer_;  // a lifted finger reports no position
  lastPointer_ = at;
  // Presses that land on the user interface are the interface's, not the view's.
  if (pressed && engine::EventSystem::IsPointerOverGameObject()) {
    // Forgetting the press makes a held pointer count as newly pressed next frame, so one that
    // slides off the interface starts its drag there.
    wasDown_ = false;
    return;
  }
  if (pressed) OnPress(at);
  if (moved) OnDragged();
  if (released) OnRelease(at);
}

void newcamerarotation::OnPress(engine::Vector2 at) {
  mouseDownPosition = at;
  isMousePressed = true;
}

void newcamerarotation::OnDragged() {
  CancelInvoke("StartCounting");
  counter = 0.0f;
  isDrag = true;
}

void newcamerarotation::OnRelease(engine::Vector2 at) {
  isMousePressed = false;
  mouseUpPosition = at;
  xMouseMoved = std::fabs(mouseDownPosition.x - mouseUpPosition.x);
  yMouseMoved = std::fabs(mouseDownPosition.y - mouseUpPosition.y);
  // A move under 5 pixels on either axis ends the drag at once: 80 across and 3 up does, 80 across
  // and 40 up goes through StartCounting instead.
  if (xMouseMoved < 5.0f || yMouseMoved < 5.0f)
    isDrag = false;
  else
    InvokeRepeating("StartCounting", 0.02f, 0.02f);
}

void newcamerarotation::StartCounting() {
  // counter was zeroed by the last drag movement, so a frame time above 0.01 s ends the drag on
  // the first call.
  counter += engine::Time::deltaTime;
  if (counter > 0.01f) isDrag = false;
}
