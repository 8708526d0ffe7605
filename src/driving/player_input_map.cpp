#include "driving/player_input_map.h"

#include <algorithm>

#include "driving/key_bindings.h"
#include "platform/input.h"

namespace player_input_map {

using engine::GamepadAxis;
using engine::GamepadButton;
using engine::Input;
using key_bindings::Action;

engine::VehicleInput Read() {
  engine::VehicleInput in;
  float steer = 0;
  if (key_bindings::Held(Action::Throttle)) in.throttle = 1;
  if (key_bindings::Held(Action::Brake)) in.brake = 1;
  if (key_bindings::Held(Action::SteerLeft)) steer -= 1;
  if (key_bindings::Held(Action::SteerRight)) steer += 1;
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

bool NitroPressed() { return key_bindings::WentDown(Action::Nitro); }
bool NitroReleased() { return key_bindings::WentUp(Action::Nitro); }

}  // namespace player_input_map
