#pragma once
// The player's keys and gamepad controls for driving, in one place. The keys are the
// player's bindings (key_bindings.h: by default arrows or WASD steer, throttle and brake;
// Space is nitro); R puts a stuck vehicle back on the road. A gamepad steers with its left
// stick, drives with its right trigger or A, brakes with its left trigger or X, B is the
// handbrake, the right shoulder button (RB) nitro and Y the reset. The drivable vehicles read
// the pedals and steering through VehiclePhysics::driverInput (Source), the nitro button reads
// NitroPressed and NitroReleased; the on-screen controls are the vehicle's own.

#include "platform/vehicle_physics.h"

namespace player_input_map {

/// Pedals, steering and handbrake from the keyboard and gamepad now, as they are held. The
/// steering is the sum of both devices (the vehicle clamps it after adding its on-screen
/// controls).
engine::VehicleInput Read();
/// What a vehicle drives with: Read(), except that the keys' steering ramps in and out
/// (RampKeySteer, once a physics step) instead of jumping to full lock. The ramp's state lives
/// in the returned function; `vehicle` gives the speed.
engine::VehicleInputSource Source(engine::VehiclePhysics* vehicle);
/// One physics step of key steering: from `current` towards `target` (-1, 0 or 1), quicker
/// back to the centre than away from it; at speed it turns in more slowly and not as far.
float RampKeySteer(float current, float target, float speedKmh, float dt);
/// The nitro key (or the pad's RB) went down, or up, this frame.
bool NitroPressed();
bool NitroReleased();
/// The reset key (R, or the pad's Y) went down this frame.
bool ResetPressed();

/// Key steering reaches full lock in 1 / kKeySteerIn seconds at a standstill.
inline constexpr float kKeySteerIn = 3.0f;
inline constexpr float kKeySteerInAtSpeed = 1.6f;
inline constexpr float kKeySteerOut = 6.0f;
/// The keys' lock is whole up to kFullLockKmh and falls to kLockAtSpeed by kLeastLockKmh.
inline constexpr float kFullLockKmh = 30.0f;
inline constexpr float kLeastLockKmh = 120.0f;
inline constexpr float kLockAtSpeed = 0.55f;

}  // namespace player_input_map
