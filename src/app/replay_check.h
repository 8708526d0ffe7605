#pragma once
// `gearline --replay FILE`: the file is read before the game starts, and the run plays in a
// data directory of its own that is removed afterwards, so nothing of the player's record is
// read or written. Headless it re-simulates the run as fast as it can and says whether it
// ended as recorded.

#include <optional>
#include <string>

#include "app/command_line.h"
#include "driving/replay_file.h"

namespace app {

/// Exit status of a replay that cannot be read (damaged, another game's, another version).
inline constexpr int kReplayUnreadable = 2;
/// Exit status of a re-simulation that went another way than its recording.
inline constexpr int kReplayDiverged = 1;

/// The run in `path`; empty after printing a one-line reason to standard error.
std::optional<replay::Run> LoadReplay(const std::string& path);
/// A fresh folder for the replay's data directory; empty after printing why it failed.
std::string MakeReplayDataDir();
void RemoveReplayDataDir(const std::string& dir);
/// Re-simulates `run` headless: 0 when it ends exactly as recorded, 1 when it diverges (the
/// first differing step on standard error).
int CheckReplay(const Options& options, replay::Run run);

}  // namespace app
