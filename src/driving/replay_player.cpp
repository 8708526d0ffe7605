/*
 * Plays a recorded Run through the live game and judges whether it comes out the same. Play arms
 * it, BeforeUpdate calls Start once to apply the recorded header and load the level, and
 * EndOfFrame begins playback after the scene change. Each frame then takes its time from
 * NextFrameDelta, BeginFrame opens it, BeforeFixedStep feeds inputs, PhysicsStep counts and
 * compares, BeforeUpdate applies events and EndOfFrame moves on. verdict_ leaves Playing only once
 * per run, so the first difference is the one reported.
 */
#include "driving/replay_player.h"

#include "driving/booster.h"
#include "driving/hud_menu_controller.h"
#include "driving/replay_run.h"
#include "driving/revive_panel_script.h"
#include "platform/clock.h"
#include "platform/input.h"
#include "platform/log.h"
#include "platform/physics.h"
#include "platform/random.h"
#include "platform/save_store.h"
#include "platform/vehicle_physics.h"
#include "progress/data_centre.h"

namespace replay {

void ReplayPlayer::Play(Run run, Way way) {
  // Assigning a fresh player clears every field, so the viewer callback is saved first and put
  // back.
  std::function<void()> viewer = std::move(buildViewer);
  *this = ReplayPlayer();
  buildViewer = std::move(viewer);
  run_ = std::move(run);
  way_ = way;
  armed_ = true;
}

void ReplayPlayer::Leave() {
  if (!armed_ || over_) return;
  over_ = true;
  End();
  if (way_ != Way::Watch) return;
  // The run stops where it is: nothing of it may go on under the screen it returns to.
  if (engine::VehiclePhysics* v = PlayerVehicle()) {
    if (auto* body = v->gameObject().GetComponent<engine::Rigidbody>()) body->SetKinematic(true);
    v->SetEnabled(false);
  }
  // Back to the record as it is on disk: nothing the replay did in memory stays.
  engine::SaveStore::Reset();
  engine::SaveStore::SetReadOnly(wasReadOnly_);
  DataCentre::Load();
  // returned_ takes over from armed_ before the HUD is called, so HoldsPayout stays true until
  // EndOfFrame sees a scene change.
  armed_ = false;
  returned_ = true;
  if (HUDMenuController* hud = HUDMenuController::instance.Get()) {
    engine::Time::timeScale = 1.0f;
    if (!hud->LevelComplete || !hud->LevelComplete->gameObject().activeInHierarchy())
      hud->ActiveComplete();
  }
}

bool ReplayPlayer::HoldsPayout() {
  ReplayPlayer* p = Find();
  return p && (p->armed_ || p->returned_);
}

ReplayPlayer* ReplayPlayer::Find() {
  engine::World* world = engine::World::Current();
  return world ? world->GetSystem<ReplayPlayer>() : nullptr;
}

bool ReplayPlayer::Playing() {
  ReplayPlayer* p = Find();
  return p && p->armed_ && p->loadAsked_ && p->verdict_ == Verdict::Playing;
}

// Also sets the clock scale for the frame, so it does more than answer; outside playback the
// caller's own value comes back.
float ReplayPlayer::NextFrameDelta(float otherwise) {
  if (!armed_ || !started_ || verdict_ != Verdict::Playing || frame_ >= run_.frames.size())
    return otherwise;
  const Frame& f = run_.frames[frame_];
  engine::Time::timeScale = f.timeScale;
  return static_cast<float>(engine::Time::TicksToSeconds(f.realTicks));
}

void ReplayPlayer::Start() {
  // The record as the run had it, in memory only: nothing the replay earns is saved.
  wasReadOnly_ = engine::SaveStore::ReadOnly();
  // Must precede ApplyHeader and Save, or the recorded header could be saved over the player's
  // record.
  engine::SaveStore::SetReadOnly(true);
  ApplyHeader(run_.header);
  DataCentre::Save();
  // Set before the scene test, so that a missing level does not make BeforeUpdate call Start
  // again.
  loadAsked_ = true;
  std::string scene = LevelScene(run_.header.mode);
  if (scene.empty() || engine::SceneManager::BuildIndexOf(scene) < 0) {
    Diverge(0, "the recorded mode " + std::to_string(run_.header.mode) + " has no level scene");
    return;
  }
  engine::SceneManager::LoadScene(scene);
}

bool ReplayPlayer::TakeResetPress() {
  if (resetPresses_ <= 0) return false;
  --resetPresses_;
  return true;
}

void ReplayPlayer::BeginFrame() {
  // A reset press lasts for one frame; what TakeResetPress did not collect is dropped here.
  resetPresses_ = 0;
  inFrame_ = armed_ && started_ && verdict_ == Verdict::Playing && frame_ < run_.frames.size();
  stepInFrame_ = 0;
}

void ReplayPlayer::BeforeFixedStep() {
  if (!inFrame_) return;
  const Frame& f = run_.frames[frame_];
  engine::VehiclePhysics* v = PlayerVehicle();
  if (stepInFrame_ >= f.steps.size()) {
    // More steps than recorded: the clock went another way. The check at the frame's end says so.
    if (v) v->SetInputOverride({});
    return;
  }
  if (v) v->SetInputOverride(f.steps[stepInFrame_]);
}

void ReplayPlayer::PhysicsStep(float) {
  if (!inFrame_) return;
  ++stepInFrame_;
  ++steps_;
  if (steps_ % kCheckpointSteps == 0) {
    // Step 60 checks entry 0, step 120 entry 1.
    std::size_t i = steps_ / kCheckpointSteps - 1;
    if (i < run_.checkpoints.size() && run_.checkpoints[i] != Checkpoint(RunStateHash()))
      Diverge(steps_, "the state differs from the recording's checkpoint");
  }
  // finishSeen_ makes the finish count once; its step is compared before its state, and a match
  // ends playback even if recorded frames remain.
  if (verdict_ != Verdict::Playing || finishSeen_ != kNoFinish || !RunFinished()) return;
  finishSeen_ = steps_;
  if (run_.finishStep != steps_) {
    Diverge(steps_, run_.finishStep == kNoFinish ? std::string("it finishes, the recording did not")
                                                 : "it finishes, the recording finished at step " +
                                                       std::to_string(run_.finishStep));
  } else if (run_.finalHash != RunStateHash()) {
    Diverge(steps_, "it finishes with another final state");
  } else {
    verdict_ = Verdict::Matched;
    End();
  }
}

void ReplayPlayer::SetSpeed(int speed) {
  if (speed == 1 || speed == 2 || speed == 4) speed_ = speed;
}

void ReplayPlayer::BeforeUpdate() {
  if (!armed_) return;
  // Watching starts at once; other ways wait until the main menu is active.
  if (!loadAsked_ &&
      (way_ == Way::Watch || engine::SceneManager::GetActiveSceneName() == "MainMenu"))
    Start();
  if (watched() && started_ && !over_) {
    // The viewer's keys; the back key leaves before any screen (the pause screen) sees it.
    if (engine::Input::TakeBackKey()) Leave();
    if (engine::Input::GetKeyDown(engine::KeyCode::Alpha1)) SetSpeed(1);
    if (engine::Input::GetKeyDown(engine::KeyCode::Alpha2)) SetSpeed(2);
    if (engine::Input::GetKeyDown(engine::KeyCode::Alpha4)) SetSpeed(4);
    if (verdict_ != Verdict::Playing) {
      // Real time is counted, because the finish may have slowed the game clock.
      sinceEnd_ += engine::Time::unscaledDeltaTime;
      if (sinceEnd_ >= kHoldAtEnd) Leave();
    }
  }
  // Leave clears inFrame_ through End, so no event is applied after playback has stopped above.
  if (inFrame_) ApplyEvents();
}

void ReplayPlayer::ApplyEvents() {
  // Several events in one frame run in recorded order, and nextEvent_ moves on even when the
  // object an event needs is not there.
  for (; nextEvent_ < run_.events.size() && run_.events[nextEvent_].frame <= frame_; ++nextEvent_) {
    switch (run_.events[nextEvent_].kind) {
      case EventKind::NitroOn:
        if (Booster* b = Booster::instance.Get()) b->Press();
        break;
      case EventKind::NitroOff:
        if (Booster* b = Booster::instance.Get()) b->Release();
        break;
      case EventKind::Reset:
        ++resetPresses_;
        break;
      case EventKind::Revive:
        if (auto* panel = engine::FindObjectOfType<RevivePanelScript>()) panel->AfterReward();
        break;
      case EventKind::ReviveTime:
        if (auto* panel = engine::FindObjectOfType<RevivePanelScript>())
          panel->AfterReward_Timeup();
        break;
      case EventKind::Pause:
      case EventKind::Resume:
        // The recorded clock scale holds the run still; the viewer says so.
        paused_ = run_.events[nextEvent_].kind == EventKind::Pause;
        break;
    }
  }
}

void ReplayPlayer::EndOfFrame() {
  if (sceneChanged_ && !armed_) returned_ = false;
  if (!armed_) {
    sceneChanged_ = false;
    return;
  }
  if (!started_) {
    // The name alone is not enough: the same level may already be active before the load, so a
    // scene change is required too.
    if (sceneChanged_ && loadAsked_ &&
        engine::SceneManager::GetActiveSceneName() == LevelScene(run_.header.mode)) {
      started_ = true;
      // Random numbers and the step remainder are set after loading and before the first recorded
      // frame, so whatever loading used up does not shift the run.
      engine::Random::Seed(run_.header.seed);
      if (engine::World* world = engine::World::Current())
        world->SetFixedStepRemainder(run_.header.stepRemainder);
      if (watched() && buildViewer) buildViewer();
    }
    sceneChanged_ = false;
    return;
  }
  if (!inFrame_) return;
  inFrame_ = false;
  if (verdict_ != Verdict::Playing) return;
  if (stepInFrame_ != run_.frames[frame_].steps.size()) {
    Diverge(steps_, "frame " + std::to_string(frame_) + " ran " + std::to_string(stepInFrame_) +
                        " steps, the recording " +
                        std::to_string(run_.frames[frame_].steps.size()));
    return;
  }
  if (++frame_ < run_.frames.size()) {
    // Between frames the clock reads as the recording's did after this frame's updates.
    engine::Time::timeScale = run_.frames[frame_].timeScale;
    return;
  }
  // Reached after the last frame with no verdict yet, so a recorded finish has been missed; an
  // unfinished recording is judged by its final hash.
  if (run_.finishStep != kNoFinish)
    Diverge(steps_, "it did not finish at step " + std::to_string(run_.finishStep));
  else if (run_.finalHash != RunStateHash())
    Diverge(steps_, "it ends in another state");
  else
    verdict_ = Verdict::Matched;
  End();
}

void ReplayPlayer::SceneUnloading() {
  sceneChanged_ = true;
  // The unload caused by Start's own load comes before started_ is set and is no divergence.
  if (armed_ && started_ && verdict_ == Verdict::Playing) Diverge(steps_, "the level was left");
}

void ReplayPlayer::Diverge(std::uint32_t step, std::string what) {
  // Later differences may just follow from the first, so only that one is kept.
  if (verdict_ != Verdict::Playing) return;
  verdict_ = Verdict::Diverged;
  firstDiffering_ = step;
  divergence_ = "step " + std::to_string(step) + " (frame " + std::to_string(frame_) + "): " + what;
  End();
}

void ReplayPlayer::End() {
  inFrame_ = false;
  if (engine::VehiclePhysics* v = PlayerVehicle()) v->ClearInputOverride();
}

}  // namespace replay
