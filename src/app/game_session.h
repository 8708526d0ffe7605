#pragma once
// One run of the game: the engine, its systems and the build list, started at the first
// scene. The headless and desktop loops both drive a session frame by frame.

#include <memory>

#include "app/command_line.h"
#include "platform/scene.h"

namespace app {

class GameSession {
 public:
  explicit GameSession(const Options& options);
  ~GameSession();

  engine::World& world() { return *world_; }
  /// Reads the saved record, then loads the start-up scene (or `--scene`); false when that
  /// scene does not exist.
  bool Start();
  /// One frame of `realDelta` seconds; while a replay plays, as many of its recorded frames
  /// as its speed asks, each as long as recorded.
  void Frame(float realDelta);

 private:
  Options options_;
  std::unique_ptr<engine::World> world_;
};

/// Adds the platform systems (physics, audio, UI events, drawing) to a fresh world. One line
/// per system, in systems.cpp.
void InstallSystems(engine::World& world, const Options& options);

}  // namespace app
