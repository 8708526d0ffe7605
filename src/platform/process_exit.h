#pragma once
// Leaving the process once the game has ended: what must reach the disk is written, the rest
// (GL names, the window, the sound device, driver threads, the heap) is left to the OS.

namespace engine {

/// True in builds that tear everything down at the end instead (sanitizer builds, so that the
/// leak checker sees the whole run).
bool FullTeardownAtExit();

/// Writes the progress record if it changed since its last write (replaced and synced like
/// every save; the settings store is written through already), flushes the standard streams
/// and ends the process with `status` at once: no destructors, no atexit handlers.
[[noreturn]] void ExitAfterFlush(int status);

}  // namespace engine
