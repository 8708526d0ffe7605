/*
 * Prepares the driving HUD each time it is enabled, counts the time that later decides the stars,
 * and moves on to the result screens. A result event runs the screen base's handler first, then
 * schedules one of the Active methods by name after a short delay, and that method switches to its
 * screen. The complete screen reaches this HUD through `instance`, stops the timer and reads it
 * for the rating. The control style and the music volume are shared with other screens through
 * DataCentre.
 */
#include "driving/hud_menu_controller.h"

#include <string>

#include "ads/ad_manager.h"
#include "driving/game_master.h"
#include "driving/vehicle_ops.h"
#include "platform/audio.h"
#include "platform/clock.h"
#include "platform/device.h"
#include "platform/log.h"
#include "platform/random.h"
#include "progress/data_centre.h"

// `Invoke` names its target by string, so the names used below, such as "ActiveComplete", have to
// match the ones exposed here.
HUDMenuController::HUDMenuController() {
  Expose("ActiveComplete", &HUDMenuController::ActiveComplete);
  Expose("ActiveFail", &HUDMenuController::ActiveFail);
  Expose("ActiveRevive", &HUDMenuController::ActiveRevive);
  Expose("ActiveWatchVideo", &HUDMenuController::ActiveWatchVideo);
  Expose("carControl", &HUDMenuController::carControl);
  Expose("Resume", &HUDMenuController::Resume);
  Expose("OnLevelComplete", &HUDMenuController::OnLevelComplete);
  Expose("OnLevelFailed", &HUDMenuController::OnLevelFailed);
  Expose("OnLevelRevive", &HUDMenuController::OnLevelRevive);
  Expose("OnFreeTimeWatchVideo", &HUDMenuController::OnFreeTimeWatchVideo);
}

namespace {

// While driving only the second banner shows.
void ShowDrivingBanners() {
  if (AdManager* ads = AdManager::Instance()) {
    ads->HideBanner();
    ads->ShowBanner02();
    ads->HideAdmobBannerRectangle();
  }
}

}  // namespace

void HUDMenuController::OnEnable() {
  engine::Time::timeScale = 1.0f;
  // A HUD that is already published stays the instance; a second one does not take its place.
  if (!instance) instance = this;
  ShowDrivingBanners();
  // LevelCompleteController::OnDisable copies this value back into MUSIC, so it has to hold the
  // player's volume before any result screen opens.
  DataCentre::LevelCompleteMusicValue = DataCentre::MUSIC;
  DataCentre::Save();
  if (LevelCompleteSound) {
    if (!LevelCompleteClip.empty()) {
      int pick = engine::Random::Range(0, static_cast<int>(LevelCompleteClip.size()));
      LevelCompleteSound->clip = LevelCompleteClip[pick];
    }
    LevelCompleteSound->volume = DataCentre::SOUND;
  }
  // Each enable starts the star timer from zero, so hiding the HUD and enabling it again during a
  // run would also restart the time being rated.
  isTimerRunning = true;
  timer = 0.0f;
  // Wide enough that a level index from a damaged file or a script cannot overflow.
  if (LevelNumberLabel)
    LevelNumberLabel->text = std::to_string(static_cast<long long>(DataCentre::CurrentLevel) + 1);
  carControl();
  engine::Device::SetKeepAwake(true);
}

void HUDMenuController::OnDisable() {
  if (AdManager* ads = AdManager::Instance()) ads->HideBanner02();
}

void HUDMenuController::IsFocus(bool focus) {
  // Focus can return while the HUD itself is hidden; the banners are then left as they are.
  if (focus && gameObject().activeInHierarchy()) ShowDrivingBanners();
}

void HUDMenuController::Start() { engine::Time::timeScale = 1.0f; }

void HUDMenuController::Update() {
  // The run controller publishes itself; free roam has none, and searching the whole
  // scene for it every frame would cost more than the rest of the frame.
  if (!_gameMaster) _gameMaster = GameMaster::instance;
  if (isTimerRunning) timer.AddFrame();
}

void HUDMenuController::OnLevelComplete() {
  IMenuController::OnLevelComplete();
  if (LevelCompleteSound) {
    LevelCompleteSound->Play();
    // The fanfare is heard over the music, which makes room for it.
    if (LevelCompleteSound->clip)
      engine::Audio::Duck(engine::AudioGroup::Music, 0.5f, LevelCompleteSound->clip->length());
  }
  // The delay leaves the driving view up for 0.36 s before the complete screen covers it.
  Invoke("ActiveComplete", 0.36f);
}

void HUDMenuController::OnLevelFailed() {
  IMenuController::OnLevelFailed();
  engine::Log::Info("level fail");
  Invoke("ActiveFail", 0.3f);
}

void HUDMenuController::OnLevelRevive() {
  IMenuController::OnLevelRevive();
  engine::Log::Info("level fail");
  Invoke("ActiveRevive", 0.3f);
}

void HUDMenuController::OnFreeTimeWatchVideo() {
  IMenuController::OnFreeTimeWatchVideo();
  engine::Log::Info("watch video");
  Invoke("ActiveWatchVideo", 0.0f);
}

void HUDMenuController::ActiveComplete() { SwitchNextMenu(LevelComplete); }
void HUDMenuController::ActiveFail() { SwitchNextMenu(LevelFailed); }
void HUDMenuController::ActiveRevive() { SwitchNextMenu(RivivePanel); }
void HUDMenuController::ActiveWatchVideo() { SwitchNextMenu(FreeTimeWatchAd); }

// Applies the stored style and offers the other one: with arrows stored, the input mode becomes 0
// and the wheel button shows, otherwise the mode becomes 2 and the arrow button shows.
void HUDMenuController::carControl() {
  bool arrows = DataCentre::isControl_Arrow;
  vehicle_ops::SetMobileInputMode(arrows ? kTouchButtonsMode : kSteeringWheelMode);
  if (steeringbtn) steeringbtn->gameObject().SetActive(arrows);
  if (ArrowBtn) ArrowBtn->gameObject().SetActive(!arrows);
}

// Switches the input mode at once and stores the choice; showing the matching button is left to
// `carControl`. The object names are compared exactly, so renaming a button in the scene stops it
// from working. A button with another name changes nothing and saves nothing.
void HUDMenuController::ControllButton_Method(engine::Button* button) {
  if (!button) return;
  const std::string& name = button->gameObject().name;
  if (name == "ArrowBtn") {
    vehicle_ops::SetMobileInputMode(kTouchButtonsMode);
    DataCentre::isControl_Arrow = true;
  } else if (name == "SteeringBtn") {
    vehicle_ops::SetMobileInputMode(kSteeringWheelMode);
    DataCentre::isControl_Arrow = false;
  } else {
    return;
  }
  DataCentre::Save();
}

void HUDMenuController::Resume() { engine::Time::timeScale = 1.0f; }
