#include "driving/autoplay_driver.h"

#include "driving/autopilot.h"
#include "platform/vehicle_physics.h"

void AutoplayDriver::BeforeUpdate() {
  engine::VehiclePhysics* vehicle = engine::VehiclePhysics::current();
  if (!vehicle || !vehicle->gameObject().CompareTag("Player")) return;
  engine::GameObject& go = vehicle->gameObject();
  if (go.GetComponent<Autopilot>()) return;
  auto* route = engine::FindObjectOfType<AutopilotRoute>();
  if (!route) return;
  go.AddComponent<Autopilot>()->SetRoute(*route);
}
