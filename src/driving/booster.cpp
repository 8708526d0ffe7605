/*
 * Switches the player's vehicle between normal and boosted driving and drains the nitro bar during
 * the boost. Pointer events and the mapped nitro input both lead to Press() and Release(), and
 * pressed_ tells Update() which of the two may follow. Press() raises torque and top speed and
 * starts the drain through IsFillAmount; switchMethodeUp() puts the vehicle's table values back,
 * both on release and when the bar runs empty.
 */
#include "driving/booster.h"

#include <algorithm>

#include "driving/game_master.h"
#include "driving/player_input_map.h"
#include "driving/playercontroller.h"
#include "driving/replay_player.h"
#include "driving/replay_recorder.h"
#include "driving/vehicle_ops.h"
#include "platform/clock.h"
#include "platform/log.h"
#include "progress/data_centre.h"

Booster::Booster() {
  Expose("switchMethodeUp", &Booster::switchMethodeUp);
  Expose("Press", &Booster::Press);
  Expose("Release", &Booster::Release);
}

// The first Booster to wake takes the static instance; others leave it alone while it is set.
void Booster::Awake() {
  if (!instance) instance = this;
}

void Booster::Start() {
  engine::Log::Info("Nos Particals=", nosPartical ? nosPartical->name : std::string());
  playercontroller::activeScene = engine::SceneManager::GetActiveSceneName();
  iscameraMove = false;
  playerCar = engine::GameObject::FindWithTag("Player");
  is_Accelarator = true;
  nosPartical = engine::GameObject::Find("NosPartical");
  // Has to follow the lookup above, because SetFlame() does nothing while nosPartical is null.
  SetFlame(false);
  cameraPos1 = vehicle_ops::ChaseCameraDistance(playerCar.Get());
  cameraPos2 = cameraPos1 + 5.0f;
}

// Gives -1 for an index outside the vehicle tables, so callers skip the lookup instead of reading
// beyond the ends.
int Booster::Vehicle() const {
  int v = DataCentre::CurrentVehicleinSelection;
  return v >= 0 && v < static_cast<int>(DataCentre::kVehicles) ? v : -1;
}

// The replay check sits here and not in Press(), so a direct call to Press() still works during a
// replay.
void Booster::OnPointerDown(engine::PointerEventData&) {
  if (!replay::ReplayPlayer::Playing()) Press();
}

void Booster::OnPointerUp(engine::PointerEventData&) {
  if (!replay::ReplayPlayer::Playing()) Release();
}

void Booster::Press() {
  replay::Note(replay::EventKind::NitroOn);
  pressed_ = true;
  if (auto* sound = gameObject().GetComponent<engine::AudioSource>()) sound->Play();
  SetFlame(true);
  // A press in tutorial state 1 hides the prompt, sets the clock to normal speed and saves state
  // 2, so later presses skip this block.
  if (DataCentre::TutorialState == 1 && GameMaster::instance) {
    auto& prompts = GameMaster::instance->Tutorial_States;
    if (prompts.size() > 1 && prompts[1]) prompts[1]->SetActive(false);
    engine::Time::timeScale = 1.0f;
    DataCentre::TutorialState = 2;
    DataCentre::Save();
  }
  // True while normal torque applies: torque is raised only from that state, and switchMethodeUp()
  // sets the flag again for the next press.
  if (is_Accelarator) {
    vehicle_ops::SetEngineTorque(playerCar.Get(), kBoostTorque);
    is_Accelarator = false;
    iscameraMove = true;
  }
  if (int v = Vehicle(); v >= 0)
    vehicle_ops::SetTopSpeed(playerCar.Get(), static_cast<float>(DataCentre::Car_NITRO_ORIGNAL[v]));
  // No scene is named "FreeMode" (free roam loads as "FreeRoam"), so the background shows in
  // free roam too. The name is kept as it is: whether free roam wants the bar is undecided.
  if (playercontroller::activeScene != "FreeMode" && fillBg) fillBg->gameObject().SetActive(true);
  IsFillAmount = true;
  fillZero = false;
}

void Booster::Release() {
  replay::Note(replay::EventKind::NitroOff);
  pressed_ = false;
  StopSound();
  vehicle_ops::ReleaseThrottlePedal(racer.Get());
  SetFlame(false);
  switchMethodeUp();
  IsFillAmount = false;
}

void Booster::switchMethodeUp() {
  StopSound();
  vehicle_ops::ReleaseThrottlePedal(racer.Get());
  SetFlame(false);
  is_Accelarator = true;
  iscameraMove = false;
  if (int v = Vehicle(); v >= 0) {
    vehicle_ops::SetTopSpeed(playerCar.Get(), static_cast<float>(DataCentre::Car_SPEED_ORIGNAL[v]));
    vehicle_ops::SetEngineTorque(playerCar.Get(),
                                 static_cast<float>(DataCentre::Car_ACCEL_ORIGNAL[v]));
  }
}

void Booster::Update() {
  // The pressed_ tests drop a key press while the button already holds nitro, and a key release
  // with no press before it.
  if (player_input_map::NitroPressed() && !pressed_) Press();
  if (player_input_map::NitroReleased() && pressed_) Release();

  if (playercontroller::activeScene == "FreeRoam" || !IsFillAmount || !fillNos) return;
  // A 0.02 s frame takes 0.17 * 0.02 = 0.0034 off the bar; the lower bound keeps the last step
  // from going below 0.
  fillNos->fillAmount =
      std::max(0.0f, fillNos->fillAmount - kDrainPerSecond * engine::Time::deltaTime);
  if (fillNos->fillAmount > 0.0f) return;
  switchMethodeUp();
  if (fillBg) fillBg->gameObject().SetActive(false);
  SetFlame(false);
  iscameraMove = false;
  IsFillAmount = false;
  fillZero = true;
  // Otherwise the key's later release would pass the check at the top of Update() and call
  // Release() for a boost that is already over.
  pressed_ = false;
  gameObject().SetActive(false);
}

void Booster::SetFlame(bool on) {
  if (nosPartical) nosPartical->SetActive(on);
}

void Booster::StopSound() {
  if (auto* sound = gameObject().GetComponent<engine::AudioSource>()) sound->Stop();
}
