#pragma once
// The engine's process-wide state, as opposed to what a World owns.

namespace engine {

/// Everything the engine keeps between worlds back to how a new run starts: the clocks, the
/// device's flags and fixed clock, input, what the save and settings stores hold in memory
/// (read again from their files on next use), the audio log and pause, and the on-screen
/// driving controls' input mode. The data directory, the platform backends and the
/// mouse-as-touch choice stay. Every World calls it as it is created.
void ResetEngineState();

}  // namespace engine
