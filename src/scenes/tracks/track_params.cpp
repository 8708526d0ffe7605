/*
 * Maps mode and level to a difficulty from 0 to 1, then blends each course parameter between an
 * easy and a hard value by it.
 */
#include "scenes/tracks/track_params.h"

#include <algorithm>
#include <cmath>

namespace scenes::tracks {

float TrackDifficulty(int mode, int level) {
  // The canyon starts a quarter of the way up: level 0 gives 0.25 and level 29 gives 1.
  if (mode == 2) return 0.25f + 0.75f * float(std::clamp(level, 0, kMode2Levels - 1)) / 29.0f;
  return float(std::clamp(level, 0, kMode1Levels - 1)) / 109.0f;
}

namespace detail {

Params MakeParams(int mode, float d) {
  Params p;
  p.d = d;
  p.length = Lerp(380.0f, 1550.0f, std::pow(d, 1.1f));
  p.width = Lerp(12.0f, 9.0f, d);
  p.minRadius = Lerp(80.0f, 40.0f, d);
  p.maxRadius = Lerp(150.0f, 110.0f, d);
  p.maxTurn = Lerp(45.0f, 90.0f, d);
  p.straightMin = Lerp(50.0f, 20.0f, d);
  p.straightMax = Lerp(110.0f, 60.0f, d);
  // The thresholds introduce features one by one. In mode 1, hills can start at level 3 (3/109 =
  // 0.028), jumps at level 5 and kickers at level 14.
  p.hillChance = d < 0.02f ? 0.0f : Lerp(0.25f, 0.5f, d);
  p.maxRise = Lerp(3.0f, 12.0f, d);
  p.maxElevation = Lerp(6.0f, 24.0f, d);
  p.jumpChance = d < 0.04f ? 0.0f : Lerp(0.15f, 0.3f, d);
  p.gapMin = Lerp(4.0f, 8.0f, d);
  p.gapMax = Lerp(6.0f, 12.0f, d);
  p.rampAngle = Lerp(9.0f, 11.0f, d);
  p.kickerChance = d < 0.12f ? 0.0f : Lerp(0.1f, 0.2f, d);
  p.hazardSpacing = Lerp(170.0f, 45.0f, d);
  p.shiftLength = Lerp(45.0f, 32.0f, d);
  p.barriers = d >= 0.08f;
  p.hurdles = d >= 0.14f;
  p.spinners = d >= 0.22f;
  if (mode == 2) {
    // The canyon family climbs more and jumps more often on a slightly narrower road.
    p.hillChance = std::min(0.8f, p.hillChance + 0.15f);
    // Applied after the blend, so at full difficulty the rise is 12 * 1.3 = 15.6 m.
    p.maxRise *= 1.3f;
    p.maxElevation *= 1.3f;
    p.jumpChance = std::min(0.45f, p.jumpChance * 1.4f);
    p.width -= 0.5f;
  }
  return p;
}

}  // namespace detail
}  // namespace scenes::tracks
