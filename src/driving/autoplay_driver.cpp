#include "driving/autoplay_driver.h"

#include "driving/autopilot.h"
#include "platform/vehicle_physics.h"
#include "progress/data_centre.h"

void AutoplayDriver::BeforeUpdate() {
  if (!levelStarted_ && engine::SceneManager::GetActiveSceneName() == "MainMenu") {
    // The choices the mode screen, the level grid and the garage would make; not saved.
    levelStarted_ = true;
    DataCentre::EnvID = 1;
    DataCentre::CurrentLevel = 0;
    DataCentre::CurrentVehicleinSelection = 0;
    engine::SceneManager::LoadScene("GamePlay01");
    return;
  }
  engine::VehiclePhysics* vehicle = engine::VehiclePhysics::current();
  if (!vehicle || !vehicle->gameObject().CompareTag("Player")) return;
  engine::GameObject& go = vehicle->gameObject();
  if (go.GetComponent<Autopilot>()) return;
  auto* route = engine::FindObjectOfType<AutopilotRoute>();
  if (!route) return;
  go.AddComponent<Autopilot>()->SetRoute(*route);
}
