#include "driving/player_input_map.h"

#include <algorithm>

#include "platform/input.h"

namespace player_input_map {

using engine::GamepadAxis;
using engine::GamepadButton;
using engine::Input;
using engine::KeyCode;

engine::VehicleInput Read() {
  engine::VehicleInput in;
  float steer = 0;
  if (Input::GetKey(KeyCode::Up) || Input::GetKey(KeyCode::W)) in.throttle = 1;
  if (Input::GetKey(KeyCode::Down) || Input::GetKey(KeyCode::S)) in.brake = 1;
  if (Input::GetKey(KeyCode::Left) || Input::GetKey(KeyCode::A)) steer -= 1;
  if (Input::GetKey(KeyCode::Right) || Input::GetKey(KeyCode::D)) steer += 1;
  if (Input::gamepadConnected()) {
    in.throttle = std::max(in.throttle, Input::GetGamepadAxis(GamepadAxis::RightTrigger));
    in.brake = std::max(in.brake, Input::GetGamepadAxis(GamepadAxis::LeftTrigger));
    if (Input::GetGamepadButton(GamepadButton::South)) in.throttle = 1;
    if (Input::GetGamepadButton(GamepadButton::West)) in.brake = 1;
    if (Input::GetGamepadButton(GamepadButton::East)) in.handbrake = true;
    steer += Input::GetGamepadAxis(GamepadAxis::LeftX);
  }
  in.steer = steer;
  return in;
}

bool NitroPressed() {
  return Input::GetKeyDown(KeyCode::Space) ||
         (Input::gamepadConnected() && Input::GetGamepadButtonDown(GamepadButton::RightShoulder));
}
bool NitroReleased() {
  return Input::GetKeyUp(KeyCode::Space) ||
         (Input::gamepadConnected() && Input::GetGamepadButtonUp(GamepadButton::RightShoulder));
}

}  // namespace player_input_map
