#pragma once
// The player's keys and gamepad controls for driving, in one place. The keys are the
// player's bindings (key_bindings.h: by default arrows or WASD steer, throttle and brake;
// Space is nitro). A gamepad steers with its left stick, drives with its
// right trigger or A, brakes with its left trigger or X, and B is the handbrake. The drivable
// vehicles read the pedals and steering through VehiclePhysics::driverInput, the nitro
// button reads NitroPressed and NitroReleased; the on-screen controls are the vehicle's own.

#include "platform/vehicle_physics.h"

namespace player_input_map {

/// Pedals, steering and handbrake from the keyboard and gamepad now. The steering is the sum
/// of both devices (the vehicle clamps it after adding its on-screen controls).
engine::VehicleInput Read();
/// The nitro key went down, or up, this frame.
bool NitroPressed();
bool NitroReleased();

}  // namespace player_input_map
