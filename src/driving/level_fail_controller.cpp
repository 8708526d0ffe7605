/*
 * Ends a failed run with the totals and two ways out. Enabling looks up the run controllers, hides
 * the driving controls of those it finds, brings up the banners and writes the totals; Update then
 * rewrites them every frame. Home and Restart are exposed by name and leave by loading a scene,
 * while disabling takes the rectangle banner down.
 */
#include "driving/level_fail_controller.h"

#include "driving/free_mode_controller.h"
#include "driving/game_master.h"
#include "driving/result_screens_common.h"
#include "menu/ui_sound.h"
#include "platform/clock.h"
#include "platform/device.h"
#include "platform/log.h"
#include "progress/data_centre.h"
#include "progress/totals_text.h"

LevelFailController::LevelFailController() {
  Expose("Home", &LevelFailController::Home);
  Expose("Restart", &LevelFailController::Restart);
}

void LevelFailController::OnEnable() {
  engine::Log::Info("level failed screen: mode ", DataCentre::EnvID, ", level index ",
                    DataCentre::CurrentLevel);
  // A reference already set is kept; only an empty one is searched for, and either may stay empty,
  // hence the checks below.
  if (!gamemaster) gamemaster = engine::FindObjectOfType<GameMaster>();
  if (!freecontroller) freecontroller = engine::FindObjectOfType<freemodeController>();
  if (gamemaster && gamemaster->CarControlsHUD) gamemaster->CarControlsHUD->SetActive(false);
  if (freecontroller && freecontroller->CarControlsHUD)
    freecontroller->CarControlsHUD->SetActive(false);
  result_screens::ShowResultBanners();
  result_screens::ShowSequence(2);
  engine::Device::SetKeepAwake(true);
  Update();  // the first frame drawn shows the totals
}

void LevelFailController::OnDisable() { result_screens::HideRectangleBanner(); }

void LevelFailController::Update() {
  totals::WriteAll(TotalCoinsText.Get(), TotalScoreText.Get(), TotalStarsText.Get());
}

void LevelFailController::Home() {
  ui_sound::Play("Click");
  engine::Time::timeScale = 1.0f;
  result_screens::LoadScene("MainMenu");
  result_screens::ShowSequence(4);
}

void LevelFailController::Restart() {
  ui_sound::Play("Click");
  // The scene index is not the mode number: mode 3 loads scene 4. Another mode only logs a warning
  // and the screen stays.
  switch (DataCentre::EnvID) {
    case 1:
      result_screens::LoadScene(1);
      break;
    case 2:
      result_screens::LoadScene(2);
      break;
    case 3:
      result_screens::LoadScene(4);
      break;
    default:
      engine::Log::Warning("level failed: no scene to restart for mode ", DataCentre::EnvID);
  }
}
