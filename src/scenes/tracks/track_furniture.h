#pragma once
// The fixed furniture of every level track: the spawn and the end walls, the finish with its
// gate and confetti, the checkpoints, the rails along the road and the hazard floor below it.

#include <vector>

#include "scenes/tracks/clean_line.h"
#include "scenes/tracks/road_plan.h"
#include "scenes/tracks/track_layout.h"

namespace scenes::tracks::detail {

void PlaceSpawnAndEnds(TrackLayout& t);
void PlaceFinish(TrackLayout& t);
/// Up to five checkpoints spread evenly before the finish, each where the road is level and
/// straight, outside `zones` and away from where the clean line leaves the centre.
void PlaceCheckpoints(TrackLayout& t, const std::vector<Zone>& zones,
                      const std::vector<Plateau>& plateaus);
/// Rails along both edges of every strip, one box per run of samples in one direction.
void PlaceRails(TrackLayout& t);
/// Water (or lava in the canyon) under the whole road.
void PlaceFloor(TrackLayout& t);

}  // namespace scenes::tracks::detail
