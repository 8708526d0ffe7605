#pragma once

#include <optional>

#include "app/command_line.h"
#include "driving/replay_file.h"

namespace app {
/// Runs the game in a window; with a `replay`, plays that run and ends with it. Returns the
/// exit status.
int RunDesktop(const Options& options, std::optional<replay::Run> replay = std::nullopt);
}  // namespace app
