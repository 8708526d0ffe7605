#pragma once

#include "app/command_line.h"

namespace app {
/// Runs the game without a window: frames of exactly 1/60 s, as fast as the machine allows,
/// until quit, `--frames N`, or the end of `--script`. Returns the exit status.
int RunHeadless(const Options& options);
}  // namespace app
