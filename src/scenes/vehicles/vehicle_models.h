#pragma once
// The ten drivable vehicles (indices 0-9 of the progress record's vehicle arrays), built
// from parts in code: six cars and four buses, each with its own shape, colours, mass and
// handling. A drivable vehicle's root carries tag "Player", a Rigidbody (kinematic until
// the level run releases it), BoxColliders and a VehiclePhysics whose top speed and torque
// start at the game's initial Car_SPEED_ORIGNAL and Car_ACCEL_ORIGNAL values; the caller adds
// the game's own components (playercontroller) to the returned root and may hand the
// player's upgraded values to VehiclePhysics.
//
// Object names: root "Vehicle_0N" (N = index), parts "Body", "Cabin", wheel pivots
// "Wheel_FL" "Wheel_FR" "Wheel_RL" "Wheel_RR" (buses add "Wheel_ML" "Wheel_MR"), lights
// "BrakeLight_L" "BrakeLight_R" (shown while braking), "ReverseLight_L" "ReverseLight_R"
// (shown while reversing), "Headlight_L" "Headlight_R".

#include <string>

#include "platform/scene.h"
#include "platform/vehicle_physics.h"

namespace scenes::vehicles {

constexpr int kVehicleCount = 10;

/// The model's display name ("Hatchback", "City Bus", ...); index clamped into 0-9.
std::string VehicleName(int index);
bool IsBus(int index);
/// The scale a vehicle stands at on the garage's turntable: cars as they are, a bus shrunk
/// to the length of the longest car, so that every model fits beside the stat panel.
float ShowroomScale(int index);
/// The driving data of a model; index clamped into 0-9.
engine::VehicleTuning TuningFor(int index);

/// Builds vehicle `index` under `parent`. Drivable: physics and VehiclePhysics as described
/// above; otherwise the parts only (a garage turntable model). An index outside 0-9 logs a
/// warning and builds vehicle 0.
engine::GameObject& BuildVehicle(int index, engine::Transform* parent = nullptr,
                                 bool drivable = true);
/// The same as a prefab, for Instantiate.
engine::Prefab VehiclePrefab(int index, bool drivable = true);

}  // namespace scenes::vehicles
