/*
 * Builds a level run in order: the track first, then the vehicle at the track's spawn point, then
 * the controls after a short delay. Each frame it advances the elapsed clock and writes it to the
 * HUD. After a paid revive it searches the autopilot route backwards from the wreck for clear
 * road, moves the placed vehicle there and lets time run again.
 */
#include "driving/game_master.h"

#include <cmath>
#include <cstdio>

#include "audio/bgmusic_script.h"
#include "driving/autopilot_route.h"
#include "driving/drivable_vehicle.h"
#include "driving/drive_feedback.h"
#include "driving/hud_menu_controller.h"
#include "driving/vehicle_ops.h"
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
  // EnableMyTrack sets the flag once a track is placed, so without a track no vehicle is brought
  // out here.
  if (_LOAD) SpawnMyCar();
  stopcanvas_false = StartCoroutine(CanvasEnable_Delay());
  // An instance that is already registered keeps the slot.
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
  // Set before the spawn point is looked for, because the track stands either way and Start brings
  // out the vehicle on this flag.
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
  int vehicle = drivable_vehicle::Apply();
  if (vehicle < 0 || vehicle >= static_cast<int>(Cars.size()) || !Cars[vehicle]) {
    engine::Log::Warning("GameMaster: no vehicle for index ", vehicle);
    return;
  }
  engine::GameObject& car = *Cars[vehicle];
  // Remembered for ContinueAfterWreck; when the index was refused it stays empty and a revive only
  // logs a warning.
  car_ = &car;
  car.SetActive(true);
  if (SpawnPoint)
    car.transform().SetPositionAndRotation(SpawnPoint->position(), SpawnPoint->rotation());
  // Released to physics only after the pose is set, so the simulation begins at the spawn point.
  if (auto* body = car.GetComponent<engine::Rigidbody>()) body->SetKinematic(false);
}

void GameMaster::ShowFinishEffects() {
  if (finishEffects_) finishEffects_->SetActive(true);
}

engine::Routine GameMaster::CanvasEnable_Delay() {
  // Counted in real time, so a changed time scale does not stretch the delay.
  co_await engine::wait::realtime(0.5f);
  if (CarControlsHUD) CarControlsHUD->SetActive(true);
  if (DriveFeedback* feedback = DriveFeedback::Find()) feedback->ShowGo();
  stopcanvas_false.Stop();
}

namespace {

engine::Vector3 Flat(engine::Vector3 v) { return {v.x, 0.0f, v.z}; }

// Solid road under the point that is no hazard, and no hazard's centre close by.
bool IsSafe(engine::Vector3 point, engine::Vector3& ground) {
  engine::RaycastHit hit;
  // The ray starts 3 above the point and is 8 long, so it finds ground down to 5 below: for a
  // point at height 10 it runs from 13 to 5.
  if (!engine::Physics::Raycast(point + engine::Vector3(0, 3, 0), {0, -1, 0}, hit, 8.0f))
    return false;
  if (!hit.collider || hit.collider->gameObject().CompareTag("gameover")) return false;
  for (engine::GameObject* hazard : engine::GameObject::FindGameObjectsWithTag("gameover")) {
    if (auto* box = hazard->GetComponent<engine::BoxCollider>()) {
      engine::Vector3 size = box->size();
      // A wide floor is skipped only in this distance test; a ray that lands on one has already
      // refused the point above.
      if (size.x > GameMaster::kFloorSize || size.z > GameMaster::kFloorSize) continue;
    }
    // Height is ignored, so a hazard well above or below the road also rules the point out.
    if (Flat(hazard->transform().position() - point).Magnitude() < GameMaster::kHazardClearance)
      return false;
  }
  ground = hit.point;
  return true;
}

}  // namespace

// Finds the waypoint nearest the wreck, then walks towards the start of the route, adding up the
// distance, and takes the first point that is far enough back and safe. With the wreck 5 m from
// waypoint 7 and waypoints 10 m apart, waypoint 7 counts as 5 m and is passed over, while waypoint
// 6 counts as 15 m and is tested. Heights do not count towards the distance.
bool GameMaster::SafePointBehind(engine::Vector3 wreckAt, engine::Vector3& position,
                                 engine::Quaternion& rotation) const {
  const AutopilotRoute* route = engine::FindObjectOfType<AutopilotRoute>();
  std::vector<AutopilotWaypoint> line;
  if (route) line = route->WorldWaypoints();
  if (line.size() >= 2) {
    size_t nearest = 0;
    float best = Flat(line[0].position - wreckAt).SqrMagnitude();
    for (size_t i = 1; i < line.size(); ++i) {
      float d = Flat(line[i].position - wreckAt).SqrMagnitude();
      if (d < best) best = d, nearest = i;
    }
    float back = std::sqrt(best);
    // The decrement inside the condition visits nearest down to 0 inclusive without the unsigned
    // index wrapping inside the loop.
    for (size_t j = nearest + 1; j-- > 0;) {
      if (j < nearest) back += Flat(line[j + 1].position - line[j].position).Magnitude();
      engine::Vector3 ground;
      if (back < kReviveSetBack || !IsSafe(line[j].position, ground)) continue;
      // The direction runs to the next waypoint; the last one has none and takes the direction
      // from its predecessor, which exists because the line has at least two points.
      engine::Vector3 along = j + 1 < line.size() ? line[j + 1].position - line[j].position
                                                  : line[j].position - line[j - 1].position;
      position = ground + engine::Vector3(0, 0.4f, 0);
      rotation = engine::Quaternion::LookRotation(Flat(along).Normalized());
      return true;
    }
  }
  if (!SpawnPoint) return false;
  position = SpawnPoint->position();
  rotation = SpawnPoint->rotation();
  return true;
}

void GameMaster::ContinueAfterWreck() {
  engine::GameObject* car = car_.Get();
  if (!car) {
    engine::Log::Warning("GameMaster: no vehicle to revive");
    return;
  }
  engine::Vector3 position;
  engine::Quaternion rotation;
  if (SafePointBehind(wreckPoint, position, rotation)) {
    auto* body = car->GetComponent<engine::Rigidbody>();
    // Kinematic while it moves, so the simulation starts again from the new pose.
    if (body) body->SetKinematic(true);
    car->transform().SetPositionAndRotation(position, rotation);
    if (body) {
      body->SetKinematic(false);
      // Cleared so that the speed and spin of the wreck are not carried into the new start.
      body->SetVelocity({});
      body->SetAngularVelocity({});
    }
  } else {
    engine::Log::Warning("GameMaster: no safe point to revive at; the vehicle stays");
  }
  // From here on the run resumes even if the vehicle could not be moved.
  vehicle_ops::StartEngine(car);
  isFail = false;
  engine::Time::timeScale = 1.0f;
  engine::Log::Info("revive: the run goes on from ", position.x, " ", position.y, " ", position.z);
}

void GameMaster::Update() {
  if (!hudmenuController) hudmenuController = engine::FindObjectOfType<HUDMenuController>();
  TickClock(isTimerRunning, timer, mints, sec, hudmenuController.Get());
}

std::string GameMaster::FormatClock(int minutes, int seconds) {
  char text[32];
  // Two digits are a minimum, not a limit: 75 minutes and 3 seconds read 75:03.
  std::snprintf(text, sizeof text, "%02d:%02d", minutes, seconds);
  return text;
}

// Minutes and seconds are derived afresh from the timer's total, so rounding does not build up
// over the frames: 125.7 s gives 2 minutes, and 125.7 - 120 rounds down to 5 seconds. A stopped
// clock still refreshes the label.
void GameMaster::TickClock(bool running, engine::TickTimer& timer, int& mints, int& sec,
                           HUDMenuController* hud) {
  if (running) timer.AddFrame();
  double seconds = timer.seconds();
  mints = static_cast<int>(std::floor(seconds / 60.0));
  sec = static_cast<int>(std::floor(seconds - mints * 60.0));
  if (hud && hud->TimeLabel) hud->TimeLabel->text = FormatClock(mints, sec);
}
