#pragma once
// The road's course: the sequence of straights, bends, hills, jumps and kickers a level track
// is laid from, and the stretches of it that must stay free of hazards.

#include <vector>

#include "scenes/tracks/track_layout.h"
#include "scenes/tracks/track_params.h"
#include "scenes/tracks/track_rng.h"

namespace scenes::tracks::detail {

/// A stretch of the centre line, in metres along it.
struct Zone {
  float from, to;
};

bool Overlaps(const std::vector<Zone>& zones, float from, float to);

/// Lays the centre line and its pieces from the start zone to the run-out, and sets the
/// finish distance and the length. Returns the zones kept clear: the start, around each jump
/// and kicker, and the finish.
std::vector<Zone> LayRoad(TrackLayout& t, const Params& p, Rng& rng);

}  // namespace scenes::tracks::detail
