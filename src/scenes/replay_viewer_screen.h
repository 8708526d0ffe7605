#pragma once
// The replay viewer's controls over a level while a recorded run plays in a window.

namespace scenes {

/// Builds the object "ReplayViewer" in the active scene: the "REPLAY" banner at the top left
/// ("PAUSED" while the recorded run was paused), the
/// speed buttons "1x", "2x", "4x" and the camera button at the bottom right, BACK at the
/// bottom left.
void BuildReplayViewer();

}  // namespace scenes
