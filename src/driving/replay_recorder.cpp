/*
 * Gathers a level run frame by frame into one Run held in memory. BeginFrame opens a frame with
 * its timing, the fixed steps append their inputs to it, and EndOfFrame closes it. A scene change
 * is acted on only at that close, so a new run begins with a whole frame. The finish is looked for
 * after each recorded step and again at the end of the frame; whichever sees it first seals the
 * run and hands it to the store.
 */
#include "driving/replay_recorder.h"

#include <random>

#include "driving/replay_player.h"
#include "driving/replay_run.h"
#include "driving/replay_store.h"
#include "platform/clock.h"
#include "platform/random.h"
#include "platform/vehicle_physics.h"

namespace replay {

ReplayRecorder* ReplayRecorder::Find() {
  engine::World* world = engine::World::Current();
  return world ? world->GetSystem<ReplayRecorder>() : nullptr;
}

void Note(EventKind kind) {
  if (ReplayRecorder* r = ReplayRecorder::Find()) r->Note(kind);
}

void ReplayRecorder::Note(EventKind kind) {
  // A press outside an open frame is dropped. With no frame recorded yet, size() - 1 below would
  // wrap round to a huge index.
  if (!recording_ || !frameOpen_ || !run_) return;
  run_->events.push_back({static_cast<std::uint32_t>(run_->frames.size() - 1), kind});
}

void ReplayRecorder::StartRun() {
  // The run's own seed, so that a replay draws the same numbers from its first frame on.
  std::uint64_t seed = (std::uint64_t{std::random_device{}()} << 32) ^ std::random_device{}();
  engine::Random::Seed(seed);
  run_.emplace();
  run_->header = CaptureHeader(engine::SceneManager::GetActiveSceneName(), gameVersion_, seed);
  if (engine::World* world = engine::World::Current())
    run_->header.stepRemainder = world->FixedStepRemainder();
  recording_ = true;
  steps_ = 0;
}

void ReplayRecorder::BeginFrame() {
  frameOpen_ = false;
  if (!recording_) return;
  Frame f;
  f.realTicks = engine::Time::SecondsToTicks(engine::Time::unscaledDeltaTime);
  f.timeScale = engine::Time::timeScale;
  run_->frames.push_back(std::move(f));
  frameOpen_ = true;
}

void ReplayRecorder::PhysicsStep(float) {
  if (!recording_ || !frameOpen_) return;
  engine::VehiclePhysics* v = PlayerVehicle();
  run_->frames.back().steps.push_back(v ? v->lastInput() : engine::VehicleInput{});
  ++steps_;
  // steps_ is already raised here, so the first checkpoint is taken with kCheckpointSteps inputs
  // recorded, not at step 0.
  if (steps_ % kCheckpointSteps == 0) run_->checkpoints.push_back(Checkpoint(RunStateHash()));
  if (RunFinished()) Finish();
}

void ReplayRecorder::Finish() {
  run_->finishStep = steps_;
  run_->finalHash = RunStateHash();
  recording_ = false;
  KeepIfBest(*run_);
}

void ReplayRecorder::EndOfFrame() {
  // Catches a finish that was set after the frame's last fixed step.
  if (recording_ && frameOpen_ && RunFinished()) Finish();
  frameOpen_ = false;
  if (!sceneChanged_) return;
  sceneChanged_ = false;
  recording_ = false;
  if (IsLevelScene(engine::SceneManager::GetActiveSceneName()) && !ReplayPlayer::Playing())
    StartRun();
}

std::optional<Run> ReplayRecorder::LastRun() const {
  if (!run_) return std::nullopt;
  Run run = *run_;
  // An unfinished run gets the hash of the state as it stands now. Only the copy is changed, so
  // recording goes on undisturbed.
  if (run.finishStep == kNoFinish) run.finalHash = RunStateHash();
  return run;
}

}  // namespace replay
