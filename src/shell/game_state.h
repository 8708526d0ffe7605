#pragma once
// The game's own values that outlive a scene, as opposed to the engine's.

/// Everything the game keeps between scenes back to how a new run starts: the progress
/// record's first-run values and the static flags of the driving components and the sound
/// players. The session calls it before the first scene, tests before each case; the record is
/// read from the save file only by DataCentre::Load().
void ResetGameState();
