#pragma once
// The engine's process-wide state, as opposed to what a World owns.

namespace engine {

/// Everything the engine keeps between worlds back to how a new run starts: the clocks, the
/// device's flags and fixed clock, input and the keyboard selection, what the save, settings
/// and config stores hold in memory (read again from their files on next use), a fresh random
/// seed, the audio log, pause and volume, the quality level, the scene's sky and fog, the
/// native dialogs, the play-games service, the ad networks' simulator and the on-screen
/// driving controls' input mode. What belongs to the process or the window stays: the data
/// directory, the log's sinks and levels, the platform backends, the screen size and the
/// mouse-as-touch choice; so do caches that only save work (the font's glyphs, the sprite
/// atlas, built meshes). Every World calls it as it is created.
void ResetEngineState();

}  // namespace engine
