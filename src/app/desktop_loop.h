#pragma once

#include "app/command_line.h"

namespace app {
/// Runs the game in a window. Returns the exit status.
int RunDesktop(const Options& options);
}  // namespace app
