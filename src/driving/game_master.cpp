#include "driving/game_master.h"

#include <cmath>
#include <cstdio>

#include "audio/bgmusic_script.h"
#include "driving/hud_menu_controller.h"
#include "platform/clock.h"
#include "platform/log.h"
#include "platform/physics.h"
#include "progress/data_centre.h"

GameMaster::GameMaster() {
  Expose("EnableMyTrack", &GameMaster::EnableMyTrack);
  Expose("SpawnMyCar", &GameMaster::SpawnMyCar);
}

void GameMaster::Start() {
  engine::Time::timeScale = 1.0f;
  EnableMyTrack();
  if (_LOAD) SpawnMyCar();
  stopcanvas_false = StartCoroutine(CanvasEnable_Delay());
  if (!instance) instance = this;
  // Track and vehicle were chosen from the values in memory; the reload comes after.
  DataCentre::Load();
  if (!hudmenuController) hudmenuController = engine::FindObjectOfType<HUDMenuController>();
  isFail = false;
  BGMUSICScript::CanChangeMusic = true;
}

void GameMaster::EnableMyTrack() {
  int level = DataCentre::CurrentLevel;
  if (level < 0 || level >= static_cast<int>(LevelTracks.size()) || !LevelTracks[level]) {
    engine::Log::Warning("GameMaster: no track for level index ", level);
    return;
  }
  const engine::Prefab& track = LevelTracks[level];
  engine::Instantiate([this, &track](engine::Transform* parent) -> engine::GameObject& {
    engine::GameObject& root = track(parent);
    // Hidden while the copy is built, before its components wake: the effects belong to
    // the finish, and hiding them later would count as the effect being switched off.
    for (engine::Transform* t : root.GetComponentsInChildren<engine::Transform>(true)) {
      if (t->gameObject().tag != "FinishParticals") continue;
      finishEffects_ = &t->gameObject();
      finishEffects_->SetActive(false);
      break;
    }
    return root;
  });
  _LOAD = true;
  engine::GameObject* spawn = engine::GameObject::FindWithTag("SpawnPoint");
  if (!spawn) {
    // The vehicle then starts where the scene put it.
    engine::Log::Warning("GameMaster: the track of level index ", level, " has no spawn point");
    return;
  }
  SpawnPoint = &spawn->transform();
}

void GameMaster::SpawnMyCar() {
  int vehicle = DataCentre::CurrentVehicleinSelection;
  if (vehicle < 0 || vehicle >= static_cast<int>(Cars.size()) || !Cars[vehicle]) {
    engine::Log::Warning("GameMaster: no vehicle for index ", vehicle);
    return;
  }
  engine::GameObject& car = *Cars[vehicle];
  car.SetActive(true);
  if (SpawnPoint)
    car.transform().SetPositionAndRotation(SpawnPoint->position(), SpawnPoint->rotation());
  if (auto* body = car.GetComponent<engine::Rigidbody>()) body->SetKinematic(false);
}

void GameMaster::ShowFinishEffects() {
  if (finishEffects_) finishEffects_->SetActive(true);
}

engine::Routine GameMaster::CanvasEnable_Delay() {
  co_await engine::wait::realtime(0.5f);
  if (CarControlsHUD) CarControlsHUD->SetActive(true);
  stopcanvas_false.Stop();
}

void GameMaster::Update() {
  if (!hudmenuController) hudmenuController = engine::FindObjectOfType<HUDMenuController>();
  TickClock(isTimerRunning, timer, mints, sec, hudmenuController.Get());
}

std::string GameMaster::FormatClock(int minutes, int seconds) {
  char text[32];
  std::snprintf(text, sizeof text, "%02d:%02d", minutes, seconds);
  return text;
}

void GameMaster::TickClock(bool running, engine::TickTimer& timer, int& mints, int& sec,
                           HUDMenuController* hud) {
  if (running) timer.AddFrame();
  double seconds = timer.seconds();
  mints = static_cast<int>(std::floor(seconds / 60.0));
  sec = static_cast<int>(std::floor(seconds - mints * 60.0));
  if (hud && hud->TimeLabel) hud->TimeLabel->text = FormatClock(mints, sec);
}
