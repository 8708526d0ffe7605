#pragma once
// Plays a recorded run again, when one is given to it: it puts the run's level, mode, vehicle
// and upgrades in the record (in memory only: the save file stays unwritten while it plays),
// loads the level (once the main menu is up, for a run given at start-up), and from the level's
// first frame feeds each frame the recorded real time and clock scale, each fixed step the recorded
// input, and each press at its frame. The player's own keys, pad and touches do not drive
// meanwhile. Every 60 steps and at the end it compares the run's state with the recording's.

#include <cstdint>
#include <functional>
#include <string>

#include "driving/replay_file.h"
#include "platform/scene.h"

namespace replay {

class ReplayPlayer final : public engine::EngineSystem {
 public:
  enum class Verdict { Playing, Matched, Diverged };
  enum class Way {
    Check,  ///< headless, from the start-up: as fast as it can, then the verdict
    File,   ///< in a window, from the start-up: the game ends with the run
    Watch,  ///< from the level-complete screen: back to it at the end
  };

  /// Plays `run` from now on (a run given earlier is dropped).
  void Play(Run run, Way way);
  /// Playing a run, or holding its end on screen.
  bool armed() const { return armed_; }
  Way way() const { return way_; }

  /// Call before each frame: the real seconds the next frame is to take (the recorded ones
  /// once the run plays); sets the clock scale the recording had for it.
  float NextFrameDelta(float otherwise);
  void BeginFrame() override;
  void BeforeFixedStep() override;
  void PhysicsStep(float dt) override;
  void BeforeUpdate() override;
  void EndOfFrame() override;
  void SceneUnloading() override;

  Verdict verdict() const { return verdict_; }
  /// What went another way, once Diverged: "step 120 (frame 130): the state differs".
  const std::string& divergence() const { return divergence_; }
  /// The first step whose checkpoint differed; kNoFinish when none did.
  std::uint32_t firstDifferingStep() const { return firstDiffering_; }
  bool started() const { return started_; }
  /// The recorded run pressed the reset key in this frame (once: it is taken). The reset is
  /// asked where the key is read, so it happens at the same point of the frame as it did.
  bool TakeResetPress();
  /// The recording is paused here (between its pause and its resume).
  bool pausedInRecording() const { return paused_; }
  std::uint32_t frame() const { return frame_; }
  const Run& run() const { return run_; }

  /// Recorded frames played per shown frame: 1, 2 or 4.
  int speed() const { return speed_; }
  void SetSpeed(int speed);
  /// Watching is over: the run ended (a moment ago) or the viewer left it.
  bool over() const { return over_; }
  void Leave();
  static constexpr float kHoldAtEnd = 1.5f;  ///< real seconds the end stays on screen

  /// Builds the viewer's controls in the level once a watched run starts (the app sets it).
  std::function<void()> buildViewer;
  /// What the level-complete screen showed before a watch, shown again on the way back.
  struct CompleteView {
    int coins = 0, score = 0, stars = 1;
    std::string time;
  };
  CompleteView completeView;
  /// A run plays, or a watched one went back to its level-complete screen (until the next
  /// level load): that screen shows what it showed before and pays nothing again.
  static bool HoldsPayout();

  /// A replay is playing in the current world: the player's own input is not the driver's.
  static bool Playing();
  static ReplayPlayer* Find();

 private:
  void Start();
  void FeedStep();
  void ApplyEvents();
  void End();
  void Diverge(std::uint32_t step, std::string what);
  bool watched() const { return way_ != Way::Check; }

  Run run_;
  Way way_ = Way::Check;
  bool armed_ = false, returned_ = false;
  bool wasReadOnly_ = false;  // the record before the watch (the demo keeps it read-only)
  Verdict verdict_ = Verdict::Playing;
  std::string divergence_;
  std::uint32_t firstDiffering_ = kNoFinish;
  bool loadAsked_ = false, started_ = false, sceneChanged_ = false;
  bool inFrame_ = false;
  std::uint32_t frame_ = 0;  // the recorded frame being played
  std::size_t stepInFrame_ = 0;
  std::uint32_t steps_ = 0;
  std::size_t nextEvent_ = 0;
  std::uint32_t finishSeen_ = kNoFinish;
  int speed_ = 1;
  bool paused_ = false;
  int resetPresses_ = 0;  // of this frame, not yet taken
  bool over_ = false;
  float sinceEnd_ = 0.0f;
};

}  // namespace replay
