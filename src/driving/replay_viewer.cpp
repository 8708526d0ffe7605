/*
 * Runs the on-screen controls of a watched replay and removes them once it is over. The button
 * methods look the player up on each call and pass it nothing when there is none. SwitchCamera
 * hands the camera over between the chase component and this one by flipping orbit_. While that is
 * set, Update turns drags into yaw_ and pitch_, and LateUpdate places the camera from them.
 */
#include "driving/replay_viewer.h"

#include <algorithm>

#include "driving/replay_player.h"
#include "driving/replay_run.h"
#include "platform/input.h"
#include "platform/render.h"
#include "platform/vehicle_physics.h"

ReplayViewer::ReplayViewer() {
  Expose("Speed1", &ReplayViewer::Speed1);
  Expose("Speed2", &ReplayViewer::Speed2);
  Expose("Speed4", &ReplayViewer::Speed4);
  Expose("SwitchCamera", &ReplayViewer::SwitchCamera);
  Expose("Back", &ReplayViewer::Back);
}

void ReplayViewer::Start() {
  // The run's own pause button would only get in the way of watching it.
  for (const char* name : {"PauseButton"})
    if (engine::GameObject* go = engine::GameObject::Find(name)) go->SetActive(false);
  ShowSpeed();
}

void ReplayViewer::SetSpeed(int speed) {
  if (replay::ReplayPlayer* player = replay::ReplayPlayer::Find()) player->SetSpeed(speed);
  // The plates are lit from the player's own speed, not from the argument, so they show what it
  // really plays at.
  ShowSpeed();
}

void ReplayViewer::ShowSpeed() {
  replay::ReplayPlayer* player = replay::ReplayPlayer::Find();
  int speed = player ? player->speed() : 1;
  // In the order of speedPlates: speed 2 lights the plate at index 1.
  constexpr int kSpeeds[] = {1, 2, 4};
  for (size_t i = 0; i < speedPlates.size() && i < 3; ++i)
    if (engine::Image* plate = speedPlates[i].Get())
      plate->color = kSpeeds[i] == speed ? engine::Color::Hex(0xffc93c)
                                         : engine::Color(0.10f, 0.13f, 0.19f, 0.92f);
}

void ReplayViewer::SwitchCamera() {
  orbit_ = !orbit_;
  engine::Camera* cam = engine::Camera::main();
  if (cam)
    if (auto* chase = cam->gameObject().GetComponent<engine::VehicleChaseCamera>()) {
      // Both cameras would write the same transform, so the chase one is off while orbiting. It
      // snaps on the way back because the orbit has left the camera elsewhere.
      chase->SetEnabled(!orbit_);
      if (!orbit_) chase->Snap();
    }
  // Starting from the vehicle's heading puts the first orbit view behind it; pitch_ keeps its last
  // value.
  if (orbit_)
    if (engine::VehiclePhysics* v = replay::PlayerVehicle()) yaw_ = v->transform().eulerAngles().y;
  if (cameraText) cameraText->text = orbit_ ? "ORBIT" : "CHASE";
}

void ReplayViewer::Back() {
  if (replay::ReplayPlayer* player = replay::ReplayPlayer::Find()) player->Leave();
}

void ReplayViewer::Update() {
  using engine::Input;
  replay::ReplayPlayer* player = replay::ReplayPlayer::Find();
  if (!player || !player->armed() || player->over()) {
    // The watch is over: the screen it returns to takes the view and the pointer back.
    if (orbit_) SwitchCamera();
    engine::Destroy(&gameObject());
    return;
  }
  if (Input::GetKeyDown(engine::KeyCode::C)) SwitchCamera();
  // Runs each frame, so a speed set on the player from elsewhere shows too.
  ShowSpeed();
  if (bannerText) bannerText->text = player->pausedInRecording() ? "PAUSED" : "REPLAY";
  if (!orbit_) return;
  // Dragging anywhere but on the buttons turns the view.
  engine::Vector3 at = Input::mousePosition();
  // Decided once, at the press: a drag that began on the view goes on even when it slides over a
  // button.
  if (Input::GetMouseButtonDown(0)) dragging_ = !engine::EventSystem::IsPointerOverGameObject();
  if (!Input::GetMouseButton(0)) dragging_ = false;
  // The frame of the press is left out, since a new touch can land far from lastPointer_ and the
  // view would jump.
  if (dragging_ && !Input::GetMouseButtonDown(0)) {
    yaw_ += (at.x - lastPointer_.x) * kDragDegreesPerPixel;
    // A pointer 100 pixels lower in y adds 30 degrees, taking pitch 20 to 50. The limits keep the
    // view off the horizontal and short of straight overhead, where looking at the focus has no
    // clear up direction.
    pitch_ = std::clamp(pitch_ - (at.y - lastPointer_.y) * kDragDegreesPerPixel, 5.0f, 80.0f);
  }
  lastPointer_ = at;
}

void ReplayViewer::LateUpdate() {
  if (!orbit_) return;
  engine::Camera* cam = engine::Camera::main();
  engine::VehiclePhysics* v = replay::PlayerVehicle();
  if (!cam || !v) return;
  engine::Vector3 focus = v->transform().position() + engine::Vector3(0, 1.0f, 0);
  engine::Quaternion turn = engine::Quaternion::Euler(pitch_, yaw_, 0);
  // At pitch 20 the camera sits about 8.5 behind the focus and 3.1 above it.
  cam->transform().SetPosition(focus - turn * engine::Vector3::Forward() * kOrbitDistance);
  cam->transform().LookAt(focus);
}
