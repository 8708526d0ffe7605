/*
 * Brings the chosen vehicle to life at start, shows the driving controls half a second later from
 * a coroutine, and then advances the elapsed clock each frame through the same
 * GameMaster::TickClock that a level run uses.
 */
#include "driving/free_mode_controller.h"

#include "driving/drivable_vehicle.h"
#include "driving/drive_feedback.h"
#include "driving/game_master.h"
#include "driving/hud_menu_controller.h"
#include "platform/log.h"
#include "platform/physics.h"
#include "progress/data_centre.h"

void freemodeController::Start() {
  if (!hudmenuController) hudmenuController = engine::FindObjectOfType<HUDMenuController>();
  int vehicle = drivable_vehicle::Apply();
  // An index outside Cars or an empty slot costs only a warning: the controls and the clock still
  // start.
  if (vehicle >= 0 && vehicle < static_cast<int>(Cars.size()) && Cars[vehicle]) {
    Cars[vehicle]->SetActive(true);
    if (auto* body = Cars[vehicle]->GetComponent<engine::Rigidbody>()) body->SetKinematic(false);
  } else {
    engine::Log::Warning("freemodeController: no vehicle for index ", vehicle);
  }
  StartCoroutine(CanvasEnable_Delay());
}

engine::Routine freemodeController::CanvasEnable_Delay() {
  co_await engine::wait::realtime(0.5f);
  if (CarControlsHUD) CarControlsHUD->SetActive(true);
  if (DriveFeedback* feedback = DriveFeedback::Find()) feedback->ShowGo();
}

void freemodeController::Update() {
  // Looked up again while the reference is empty, so a HUD that appears after Start is still
  // found.
  if (!hudmenuController) hudmenuController = engine::FindObjectOfType<HUDMenuController>();
  GameMaster::TickClock(isTimerRunning, timer, mints, sec, hudmenuController.Get());
}
