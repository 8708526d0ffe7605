#pragma once

#include "app/command_line.h"

namespace app {
/// Starts the game in the browser page: opens the canvas, reads the record and hands the
/// frames to the browser's animation frames. Returns at once; a status other than 0 means
/// the game did not start.
int StartWeb(const Options& options);
}  // namespace app
