/*
 * Loads a recorded run, gives it a throwaway data folder and re-simulates it without a window.
 * main() calls LoadReplay and MakeReplayDataDir before any session exists, and removes the folder
 * after releasing its lock. In CheckReplay the player's verdict, polled between frames, decides
 * the exit status.
 */
#include "app/replay_check.h"

#include <stdlib.h>

#include <filesystem>
#include <iostream>

#include "app/game_session.h"
#include "driving/replay_player.h"
#include "driving/replay_store.h"
#include "platform/clock.h"
#include "platform/device.h"
#include "platform/log.h"

namespace app {

std::optional<replay::Run> LoadReplay(const std::string& path) {
  replay::DecodeError error;
  std::optional<replay::Run> run = replay::ReadRun(path, error);
  if (!run) std::cerr << "gearline: cannot replay " << path << ": " << error.reason << "\n";
  return run;
}

std::string MakeReplayDataDir() {
  std::error_code ec;
  std::filesystem::path base = std::filesystem::temp_directory_path(ec);
  if (ec) base = "/tmp";
  std::string pattern = (base / "gearline-replay-XXXXXX").string();
  // mkdtemp writes the unique name over the X's in place, so `pattern` then holds the folder's
  // path.
  if (!::mkdtemp(pattern.data())) {
    std::cerr << "gearline: cannot make a data directory for the replay in " << base.string()
              << "\n";
    return {};
  }
  return pattern;
}

void RemoveReplayDataDir(const std::string& dir) {
  std::error_code ec;
  // `dir` is empty when no replay was asked for; with `ec` a failed removal is ignored instead of
  // thrown.
  if (!dir.empty()) std::filesystem::remove_all(dir, ec);
}

int CheckReplay(const Options& options, replay::Run run) {
  GameSession session(options);
  // Counted now, as `run` is moved into the player below.
  std::uint32_t frames = static_cast<std::uint32_t>(run.frames.size());
  auto* found = session.world().GetSystem<replay::ReplayPlayer>();
  if (!found) return kReplayUnreadable;
  replay::ReplayPlayer& player = *found;
  // Handed over before Start(), so the player has its run when the first scene loads.
  player.Play(std::move(run), replay::ReplayPlayer::Way::Check);
  if (!session.Start()) return kReplayUnreadable;
  engine::Log::SetStderrLevel(engine::LogLevel::Error);
  constexpr float kFrame = engine::FrameClock::kHeadlessFrame;
  // The way to the level: the start-up screens up to the main menu take a few seconds.
  constexpr long kFramesToStart = 60 * 120;
  long waited = 0;
  while (player.verdict() == replay::ReplayPlayer::Verdict::Playing) {
    // Only frames before the level starts count: after 60 * 120 = 7200 of them, 120 s of game
    // time, the wait ends.
    if (!player.started() && ++waited > kFramesToStart) {
      std::cerr << "gearline: the replay's level did not start\n";
      return kReplayDiverged;
    }
    session.Frame(kFrame);
  }
  if (player.verdict() == replay::ReplayPlayer::Verdict::Diverged) {
    std::cerr << "gearline: the replay diverges at " << player.divergence() << "\n";
    return kReplayDiverged;
  }
  const replay::Run& r = player.run();
  std::cout << "replay: ends as recorded after " << frames << " frames"
            << (r.finishStep == replay::kNoFinish
                    ? std::string(" (not finished)")
                    : ", finishing at step " + std::to_string(r.finishStep))
            << "\n";
  return 0;
}

}  // namespace app
