#pragma once
// The operations the game's driving code performs on a vehicle's VehiclePhysics, in one
// place. Every call tolerates a missing vehicle or controller and then does nothing.

#include "platform/scene.h"

namespace vehicle_ops {

/// Makes the vehicle drivable (the controller component enabled).
void EnableController(engine::GameObject* vehicle);
/// The engine stops driving the wheels; the vehicle coasts.
void KillEngine(engine::GameObject* vehicle);
/// The engine drives the wheels again.
void StartEngine(engine::GameObject* vehicle);
void SetEngineTorque(engine::GameObject* vehicle, float torque);
/// Top speed in km/h.
void SetTopSpeed(engine::GameObject* vehicle, float kmh);
/// The chase camera's distance behind the vehicle (0 without a controller).
float ChaseCameraDistance(engine::GameObject* vehicle);
/// The vehicle's speed in km/h, never negative (0 without a controller).
float SpeedKmh(const engine::GameObject* vehicle);
/// Sets the on-screen throttle pedal's pressed state to false.
void ReleaseThrottlePedal(engine::GameObject* pedal);
/// The global mobile input mode: 0 touch-screen buttons, 2 on-screen steering wheel.
void SetMobileInputMode(int mode);
int MobileInputMode();

}  // namespace vehicle_ops
