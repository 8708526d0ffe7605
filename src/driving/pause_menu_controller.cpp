/*
 * Freezes a run while its screen is enabled and offers resume, home and restart. Enabling stops
 * the clock and the sound, notes the pause for the replay and swaps the banners; Update keeps the
 * driving controls hidden and the totals current. Disabling restores the sound but not the clock,
 * so each button sets the time scale back to 1 itself.
 */
#include "driving/pause_menu_controller.h"

#include <string>

#include "ads/ad_manager.h"
#include "driving/free_mode_controller.h"
#include "driving/game_master.h"
#include "driving/replay_recorder.h"
#include "menu/menu_manager.h"
#include "menu/ui_sound.h"
#include "platform/audio.h"
#include "platform/clock.h"
#include "platform/device.h"
#include "progress/data_centre.h"
#include "progress/totals_text.h"

PauseMenuController::PauseMenuController() {
  Expose("Resume", &PauseMenuController::Resume);
  Expose("Home", &PauseMenuController::Home);
  Expose("Restart", &PauseMenuController::Restart);
}

void PauseMenuController::OnEnable() {
  // Each showing may search again, since a reference may still be empty from the last one.
  searched_ = false;
  if (AdManager* ads = AdManager::Instance()) {
    ads->HideBanner();
    ads->HideBanner02();
    ads->ShowAdmobBannerRectangle();
    ads->ShowSequence(2);
  }
  engine::Time::timeScale = 0.0f;
  replay::Note(replay::EventKind::Pause);
  engine::Audio::SetPause(true);
  engine::Device::SetKeepAwake(true);
}

void PauseMenuController::OnDisable() {
  engine::Audio::SetPause(false);
  if (AdManager* ads = AdManager::Instance()) ads->HideAdmobBannerRectangle();
}

void PauseMenuController::Update() {
  // A scene has one of the two controllers: the search for the missing one runs once per
  // showing, not every frame.
  if (!searched_) {
    searched_ = true;
    // The static instance spares a scene search when it is set; a reference already held is left
    // alone.
    if (!gamemaster)
      gamemaster = GameMaster::instance ? GameMaster::instance.Get()
                                        : engine::FindObjectOfType<GameMaster>();
    if (!freecontroller) freecontroller = engine::FindObjectOfType<freemodeController>();
  }
  ShowCarControls(false);
  totals::WriteAll(TotalCoinsText.Get(), TotalScoreText.Get(), TotalStarsText.Get());
}

void PauseMenuController::ShowCarControls(bool on) {
  if (freecontroller && freecontroller->CarControlsHUD)
    freecontroller->CarControlsHUD->SetActive(on);
  if (gamemaster && gamemaster->CarControlsHUD) gamemaster->CarControlsHUD->SetActive(on);
}

void PauseMenuController::Resume() {
  ui_sound::Click();
  // Update hides the controls again on every frame it runs, so this lasts only once the screen has
  // been disabled.
  ShowCarControls(true);
  engine::Time::timeScale = 1.0f;
  replay::Note(replay::EventKind::Resume);
}

void PauseMenuController::Home() {
  ui_sound::Click();
  // The time scale is global and would otherwise stay at 0 in the scene loaded next.
  engine::Time::timeScale = 1.0f;
  if (MenuManager* menus = MenuManager::Instance()) menus->LoadScene(std::string("MainMenu"));
  if (AdManager* ads = AdManager::Instance()) ads->ShowSequence(4);
}

void PauseMenuController::Restart() {
  ui_sound::Click();
  engine::Time::timeScale = 1.0f;
  int buildIndex = 0;
  // Modes 1 and 2 match their build index, but mode 3 loads index 4. Another mode loads nothing.
  switch (DataCentre::EnvID) {
    case 1:
      buildIndex = 1;
      break;
    case 2:
      buildIndex = 2;
      break;
    case 3:
      buildIndex = 4;
      break;
    default:
      return;
  }
  if (MenuManager* menus = MenuManager::Instance()) menus->LoadScene(buildIndex);
}
