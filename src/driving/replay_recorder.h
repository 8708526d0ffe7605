#pragma once
// Records every level run as it is played: from the first frame of a level scene, each
// frame's timing and the input each fixed step fed the player's vehicle, the presses noted
// with Note(), a checkpoint every 60 steps, and at the finish the finish step and the final
// state hash. A finished run faster than the level's kept one is kept (replay_store.h).
// Installed as an engine system by the app; it stands aside while a replay plays.

#include <cstdint>
#include <optional>
#include <string>

#include "driving/replay_file.h"
#include "platform/scene.h"

namespace replay {

class ReplayRecorder final : public engine::EngineSystem {
 public:
  explicit ReplayRecorder(std::string gameVersion) : gameVersion_(std::move(gameVersion)) {}

  void BeginFrame() override;
  void PhysicsStep(float dt) override;
  void EndOfFrame() override;
  void SceneUnloading() override { sceneChanged_ = true; }

  void Note(EventKind kind);
  /// The run being recorded or the last one (finished or not), as a file would hold it now.
  std::optional<Run> LastRun() const;
  bool recording() const { return recording_; }

  /// The recorder of the current world, or null.
  static ReplayRecorder* Find();

 private:
  void StartRun();
  void Finish();
  std::string gameVersion_;
  std::optional<Run> run_;
  bool recording_ = false;
  bool frameOpen_ = false;
  bool sceneChanged_ = true;  // the first scene counts as a change
  std::uint32_t steps_ = 0;
};

/// A press that changes the run between steps, for the run being recorded (none: ignored).
void Note(EventKind kind);

}  // namespace replay
