#include "driving/new_best_badge.h"

#include "driving/drive_readout.h"

void NewBestBadge::OnEnable() {
  if (!Badge) return;
  bool beat = false;
  if (DriveReadout* r = readout.Get()) {
    // The screen may open in the frame of the finish, before the readout's own step.
    r->NoteFinish();
    beat = r->finish() && r->finish()->newBest;
  }
  Badge->SetActive(beat);
}
