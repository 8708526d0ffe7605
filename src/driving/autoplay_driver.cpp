/*
 * Steps the demo before each update as a small state machine. The main menu triggers the level
 * load once; other frames watch the run for its end and give the player's vehicle an autopilot
 * when it lacks one. levelStarted_ and levelDone_ only go from false to true, so the load and the
 * result are each handled once.
 */
#include "driving/autoplay_driver.h"

#include "driving/autopilot.h"
#include "driving/game_master.h"
#include "platform/clock.h"
#include "platform/device.h"
#include "platform/log.h"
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
  EndOnceTheLevelIsDone();
  HandTheVehicleToTheAutopilot();
}

void AutoplayDriver::EndOnceTheLevelIsDone() {
  if (!levelStarted_) return;
  if (!levelDone_) {
    const GameMaster* run = GameMaster::instance.Get();
    // Without a run, or with one still undecided, the countdown must not begin.
    if (!run || !(run->isLevelComplete || run->isFail)) return;
    levelDone_ = true;
    engine::Log::Info("autoplay: the level is ", run->isLevelComplete ? "complete" : "failed",
                      "; the demo ends once its result was shown");
    return;
  }
  // Real time: the finish's slow motion and a paused clock must not hold the end back.
  sinceDone_ += engine::Time::unscaledDeltaTime;
  if (sinceDone_ < kResultShownFor || engine::Device::QuitRequested()) return;
  engine::Log::Info("autoplay: the demo is over");
  engine::Device::Quit();
}

void AutoplayDriver::HandTheVehicleToTheAutopilot() {
  engine::VehiclePhysics* vehicle = engine::VehiclePhysics::current();
  if (!vehicle || !vehicle->gameObject().CompareTag("Player")) return;
  engine::GameObject& go = vehicle->gameObject();
  // An Autopilot already in place is left alone, since SetRoute() would start it from the
  // beginning of the route again.
  if (go.GetComponent<Autopilot>()) return;
  auto* route = engine::FindObjectOfType<AutopilotRoute>();
  if (!route) return;
  go.AddComponent<Autopilot>()->SetRoute(*route);
}
