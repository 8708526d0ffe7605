/*
 * Merges keyboard and gamepad into one vehicle input. Read gives the keys' steering at once, while
 * Source returns a callable that ramps it according to the car's speed. The nitro and reset
 * queries give way to a playing replay: nitro presses are ignored and resets come from the replay.
 */
#include "driving/player_input_map.h"

#include <algorithm>
#include <cmath>

#include "driving/key_bindings.h"
#include "driving/replay_player.h"
#include "platform/clock.h"
#include "platform/input.h"
#include "platform/math.h"

namespace player_input_map {

using engine::GamepadAxis;
using engine::GamepadButton;
using engine::Input;
using engine::KeyCode;
using key_bindings::Action;

namespace {

// The devices as held; the keys' steering (-1, 0 or 1) apart from the stick's.
engine::VehicleInput ReadDevices(float& keySteer) {
  engine::VehicleInput in;
  keySteer = 0;
  if (key_bindings::Held(Action::Throttle)) in.throttle = 1;
  if (key_bindings::Held(Action::Brake)) in.brake = 1;
  // Holding both keys cancels to 0.
  if (key_bindings::Held(Action::SteerLeft)) keySteer -= 1;
  if (key_bindings::Held(Action::SteerRight)) keySteer += 1;
  if (Input::gamepadConnected()) {
    // The stronger of key and trigger wins, so a resting trigger does not cancel a held key.
    in.throttle = std::max(in.throttle, Input::GetGamepadAxis(GamepadAxis::RightTrigger));
    in.brake = std::max(in.brake, Input::GetGamepadAxis(GamepadAxis::LeftTrigger));
    if (Input::GetGamepadButton(GamepadButton::South)) in.throttle = 1;
    if (Input::GetGamepadButton(GamepadButton::West)) in.brake = 1;
    if (Input::GetGamepadButton(GamepadButton::East)) in.handbrake = true;
    in.steer = Input::GetGamepadAxis(GamepadAxis::LeftX);
  }
  return in;
}

}  // namespace

engine::VehicleInput Read() {
  float keys = 0;
  engine::VehicleInput in = ReadDevices(keys);
  // Stick and keys add up: stick 0.5 with the left key held gives -0.5.
  in.steer += keys;
  return in;
}

float RampKeySteer(float current, float target, float speedKmh, float dt) {
  float fast =
      std::clamp((std::fabs(speedKmh) - kFullLockKmh) / (kLeastLockKmh - kFullLockKmh), 0.0f, 1.0f);
  // The faster the car, the smaller the share of full lock the keys can reach.
  target *= engine::mathf::Lerp(1.0f, kLockAtSpeed, fast);
  // Inwards means towards more lock on the same side. From 0.5, a target of 1 uses the inward
  // rate; a target of 0 or -1 uses kKeySteerOut, until the wheel has crossed the centre.
  bool inwards = target * current >= 0 && std::fabs(target) > std::fabs(current);
  float rate = inwards ? engine::mathf::Lerp(kKeySteerIn, kKeySteerInAtSpeed, fast) : kKeySteerOut;
  return engine::mathf::MoveTowards(current, target, rate * dt);
}

engine::VehicleInputSource Source(engine::VehiclePhysics* vehicle) {
  engine::Ref<engine::VehiclePhysics> car = vehicle;
  // The ramp's state lives in the callable, so each source keeps its own. It advances by one fixed
  // step per call and therefore expects one call per physics step. With no car the speed counts as
  // 0.
  return [car, steer = 0.0f]() mutable {
    float keys = 0;
    engine::VehicleInput in = ReadDevices(keys);
    float speed = car ? car->speed() : 0.0f;
    steer = RampKeySteer(steer, keys, speed, engine::Time::fixedDeltaTime);
    in.steer += steer;
    return in;
  };
}

bool NitroPressed() {
  // Live presses must not mix with the recorded run.
  if (replay::ReplayPlayer::Playing()) return false;
  return key_bindings::WentDown(Action::Nitro) ||
         (Input::gamepadConnected() && Input::GetGamepadButtonDown(GamepadButton::RightShoulder));
}
bool NitroReleased() {
  if (replay::ReplayPlayer::Playing()) return false;
  return key_bindings::WentUp(Action::Nitro) ||
         (Input::gamepadConnected() && Input::GetGamepadButtonUp(GamepadButton::RightShoulder));
}
bool ResetPressed() {
  // Find is dereferenced unchecked, relying on Playing having just returned true.
  if (replay::ReplayPlayer::Playing()) return replay::ReplayPlayer::Find()->TakeResetPress();
  return Input::GetKeyDown(KeyCode::R) ||
         (Input::gamepadConnected() && Input::GetGamepadButtonDown(GamepadButton::North));
}

}  // namespace player_input_map
