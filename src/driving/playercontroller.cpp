/*
 * Turns a vehicle's contacts into the outcome of the run: touching the finish completes it,
 * hitting a hazard wrecks it, and a gift only slows time briefly. The outcome lives in the
 * GameMaster flags, which the handlers test before changing them, so a failed run cannot finish
 * and a finished one cannot be wrecked. Screens are shown through the HUD's static instance, and
 * slow motion through the global time scale.
 */
#include "driving/playercontroller.h"

#include "driving/drive_feedback.h"
#include "driving/game_master.h"
#include "driving/hud_menu_controller.h"
#include "driving/vehicle_ops.h"
#include "platform/clock.h"
#include "platform/log.h"
#include "platform/prefs_store.h"
#include "platform/random.h"

namespace {

void Colour(engine::GameObject& object, engine::Color color) {
  if (auto* renderer = object.GetComponent<engine::MeshRenderer>())
    if (engine::Material* m = renderer->material()) m->color = color;
}

}  // namespace

playercontroller::playercontroller() {
  // OnCollisionEnter hands Invoke the string FreeModeReward, so the names here and there must stay
  // the same.
  Expose("Revive", &playercontroller::Revive);
  Expose("stuntScorText_Disabler", &playercontroller::stuntScorText_Disabler);
  Expose("FreeModeReward", &playercontroller::FreeModeReward);
}

void playercontroller::Start() {
  instance = this;
  activeScene = engine::SceneManager::GetActiveSceneName();
  vehicle_ops::EnableController(&gameObject());
  // In FreeRoam no GameMaster is looked up, so the reference may stay empty; every later use tests
  // it first.
  if (activeScene != "FreeRoam" && !gameMaster) gameMaster = engine::FindObjectOfType<GameMaster>();
  if (!hudmenuController) LookUpHud();
  isFinish = false;
  randomScorIndex = engine::Random::Range(0, static_cast<int>(stuntScor.size()));
  engine::PrefsStore::GetInt("Sound");  // read at start by the original set-up; nothing uses it
}

void playercontroller::Update() {
  // The search repeats each frame, with a log line, until a HUD is found.
  if (!hudmenuController) {
    LookUpHud();
    engine::Log::Info("Finding HUD Controller");
  }
}

void playercontroller::LookUpHud() {
  hudmenuController = engine::FindObjectOfType<HUDMenuController>();
}

void playercontroller::OnTriggerEnter(engine::Collider& other) {
  if (!other.gameObject().CompareTag("Finish")) return;
  if (!gameMaster || gameMaster->isFail) return;
  vehicle_ops::KillEngine(&gameObject());
  isFinish = true;
  gameMaster->isLevelComplete = true;
  gameMaster->ShowFinishEffects();
  if (HUDMenuController::instance) HUDMenuController::instance->OnLevelComplete();
  engine::Time::timeScale = 0.2f;
}

void playercontroller::OnCollisionEnter(engine::Collision& collision) {
  engine::GameObject* other = collision.gameObject;
  if (!other) return;
  if (other->CompareTag("Gift")) {
    engine::Time::timeScale = 0.3f;
    lastGift = other;
    Invoke("FreeModeReward", 0.2f);
  } else if (other->CompareTag("checkpoint")) {
    other->SetActive(false);
  } else if (other->CompareTag("gameover")) {
    Colour(*other, engine::Color(1, 0, 0));
    // A second hazard hit, or one after the finish, only recolours the object it touched.
    if (gameMaster && !gameMaster->isLevelComplete && !gameMaster->isFail) {
      gameMaster->isFail = true;
      gameMaster->wreckPoint = transform().position();
      if (DriveFeedback* feedback = DriveFeedback::Find()) feedback->ShowWrecked();
      // The run's first wreck offers a revive where the HUD has a revive panel; any later
      // one fails the run.
      if (HUDMenuController* hud = HUDMenuController::instance.Get()) {
        if (!gameMaster->reviveOffered && hud->RivivePanel) {
          gameMaster->reviveOffered = true;
          hud->OnLevelRevive();
        } else {
          hud->OnLevelFailed();
        }
      }
      // Runs outside the HUD test, so a wreck stops the engine even where no HUD exists.
      vehicle_ops::KillEngine(&gameObject());
    }
  }
}

void playercontroller::Revive() {
  if (auto* body = gameObject().GetComponent<engine::Rigidbody>()) {
    body->SetKinematic(true);
    body->SetKinematic(false);
  }
}

void playercontroller::stuntScorText_Disabler() {
  if (gameMaster && gameMaster->stuntScorText)
    gameMaster->stuntScorText->gameObject().SetActive(false);
}

void playercontroller::FreeModeReward() {
  if (lastGift) lastGift->SetActive(false);
  // With the reference cleared, a repeated call only sets the clock back to normal speed.
  lastGift.Reset();
  engine::Time::timeScale = 1.0f;
}
