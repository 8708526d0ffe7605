#pragma once
// Hazards on a level track: what each kind is built of (hazard_kinds.cpp) and where they
// stand along the road with the clean line's way past each (hazard_placement.cpp).

#include <string>
#include <vector>

#include "scenes/tracks/centre_line.h"
#include "scenes/tracks/clean_line.h"
#include "scenes/tracks/road_plan.h"
#include "scenes/tracks/track_layout.h"
#include "scenes/tracks/track_params.h"
#include "scenes/tracks/track_rng.h"

namespace scenes::tracks::detail {

// The clean line keeps this far from a rail beside a hazard.
constexpr float kLineToEdge = 2.3f;

enum class HazardKind { SideBlock, Barrels, Barrier, Hurdle, Spinner };

/// Where one hazard stands: its road pose, the side it takes and the clean line's offset.
struct HazardSite {
  Pose at;
  Vector3 right;
  float width = 0, side = 1, away = 0;
  std::string name;
  Vector3 Lateral(float x, float up) const { return at.position + right * x + Vector3{0, up, 0}; }
};

/// Half the length along the road that the clean line holds its offset for.
float HoldFor(HazardKind kind, float reach);
/// How far a mover's bar or blades reach across a road of `width`: `share` of it, less the
/// room the clean line needs.
float MoverReach(float width, float share);
/// Adds the props of one hazard of `kind` at `site` (`reach` for the movers) on a track of
/// difficulty `d`; returns the clean line's offset there.
float BuildHazard(HazardKind kind, const HazardSite& site, float reach, float d, TrackLayout& t,
                  Rng& rng);

/// Places hazards from the start zone to the finish, outside `zones`, where the road runs
/// straight enough; returns the clean line's plateaus around them.
std::vector<Plateau> PlaceHazards(TrackLayout& t, const Params& p, Rng& rng,
                                  const std::vector<Zone>& zones);

}  // namespace scenes::tracks::detail
