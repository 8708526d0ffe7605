#pragma once
// What stands around a level track to look at: piers under the deck and the family's
// landmarks beside the road (windmills on the coast, spires in the canyon).

#include "scenes/tracks/track_layout.h"
#include "scenes/tracks/track_rng.h"

namespace scenes::tracks::detail {

void PlaceScenery(TrackLayout& t, Rng& rng);

}  // namespace scenes::tracks::detail
