// A level track is built in stages that each own one concept; the order below is also the
// order in which they draw from the track's one random sequence, so it fixes the layout.

#include <algorithm>
#include <utility>
#include <vector>

#include "scenes/tracks/centre_line.h"
#include "scenes/tracks/clean_line.h"
#include "scenes/tracks/hazards.h"
#include "scenes/tracks/road_plan.h"
#include "scenes/tracks/track_furniture.h"
#include "scenes/tracks/track_layout.h"
#include "scenes/tracks/track_params.h"
#include "scenes/tracks/track_rng.h"
#include "scenes/tracks/track_scenery.h"

namespace scenes::tracks {
namespace {

using namespace detail;

uint64_t SeedFor(int mode, int level) {
  return 0x6A09E667F3BCC909ull ^ (uint64_t(mode) << 32) ^ uint64_t(level * 7919 + 17);
}

TrackLayout BuildTrack(int mode, int level) {
  Rng rng(SeedFor(mode, level));
  const float d = TrackDifficulty(mode, level);
  const Params p = MakeParams(mode, d);
  TrackLayout t;
  t.mode = mode;
  t.level = level;
  t.difficulty = d;
  t.look = LookFor(mode);

  const std::vector<Zone> clear = LayRoad(t, p, rng);
  FindStrips(t);
  PlaceSpawnAndEnds(t);
  PlaceFinish(t);
  const std::vector<Plateau> line = PlaceHazards(t, p, rng, clear);
  PlaceCheckpoints(t, clear, line);
  PlaceRails(t);
  PlaceScenery(t, rng);
  PlaceFloor(t);
  BuildWaypoints(t, line);
  return t;
}

}  // namespace

TrackLayout GenerateTrack(int mode, int level) {
  mode = mode == 2 ? 2 : 1;
  level = std::clamp(level, 0, (mode == 2 ? kMode2Levels : kMode1Levels) - 1);
  return BuildTrack(mode, level);
}

}  // namespace scenes::tracks
