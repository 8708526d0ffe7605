#pragma once
// Replay files in the data directory: the best run of each level is kept as
// `replays/mode<m>_level<n>.replay` (n the level as shown, from 1), replaced only by a faster
// finish. Files are read and written like every store file: regular files of bounded size
// only, replaced atomically, and a damaged file is never read as a run.

#include <optional>
#include <string>

#include "driving/replay_file.h"

namespace replay {

/// "replays/mode1_level3.replay" below the data directory.
std::string BestRunPath(int mode, int levelIndex);
/// Writes `run` to `path` atomically (the folder is made when missing); false with `error`
/// set when it could not.
bool WriteRun(const std::string& path, const Run& run, std::string& error);
/// The run in `path`; empty with `error` set (DecodeError::None with a reason when the file
/// is missing or no regular file of at most kMaxFileBytes).
std::optional<Run> ReadRun(const std::string& path, DecodeError& error);
/// Keeps a finished run as its level's best when none is kept or it finishes in fewer steps
/// than the kept one; true when it was written.
bool KeepIfBest(const Run& run);

}  // namespace replay
