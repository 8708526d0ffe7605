/*
 * Looks up the VehiclePhysics afresh at each call and passes one operation on to it. Nothing is
 * cached, so a controller added or removed later is noticed at the next call.
 */
#include "driving/vehicle_ops.h"

#include <cmath>

#include "platform/vehicle_controls.h"
#include "platform/vehicle_physics.h"

namespace vehicle_ops {
namespace {

// Null for a null vehicle as well as for one without the component, so a single test in the
// callers covers both.
engine::VehiclePhysics* Controller(engine::GameObject* vehicle) {
  return vehicle ? vehicle->GetComponent<engine::VehiclePhysics>() : nullptr;
}

}  // namespace

void EnableController(engine::GameObject* vehicle) {
  if (auto* vp = Controller(vehicle)) vp->SetEnabled(true);
}

void KillEngine(engine::GameObject* vehicle) {
  if (auto* vp = Controller(vehicle)) vp->KillEngine();
}

void StartEngine(engine::GameObject* vehicle) {
  if (auto* vp = Controller(vehicle)) vp->StartEngine();
}

void SetEngineTorque(engine::GameObject* vehicle, float torque) {
  if (auto* vp = Controller(vehicle)) vp->SetEngineTorque(torque);
}

void SetTopSpeed(engine::GameObject* vehicle, float kmh) {
  if (auto* vp = Controller(vehicle)) vp->SetTopSpeed(kmh);
}

float SpeedKmh(const engine::GameObject* vehicle) {
  const auto* vp = vehicle ? vehicle->GetComponent<engine::VehiclePhysics>() : nullptr;
  // The controller's speed can be negative; a reading of -12 comes back as 12.
  return vp ? std::fabs(vp->speed()) : 0.0f;
}

float ChaseCameraDistance(engine::GameObject* vehicle) {
  auto* vp = Controller(vehicle);
  return vp ? vp->chaseCamera.distance : 0.0f;
}

void ReleaseThrottlePedal(engine::GameObject* pedal) {
  if (!pedal) return;
  if (auto* button = pedal->GetComponent<engine::VehicleTouchButton>()) button->Release();
}

// The mode belongs to the class, so no vehicle is needed and the setting is shared.
void SetMobileInputMode(int mode) { engine::VehiclePhysics::SetMobileInputMode(mode); }

int MobileInputMode() { return static_cast<int>(engine::VehiclePhysics::mobileInputMode()); }

}  // namespace vehicle_ops
