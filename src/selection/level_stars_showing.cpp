/*
 * Reads one level's star count from the table of the current mode whenever the button is enabled,
 * and lights that many images from the front.
 */
#include "selection/level_stars_showing.h"

#include <algorithm>

#include "platform/log.h"
#include "progress/data_centre.h"

void LevelStarsShowing::OnEnable() {
  // Everything goes dark first, or stars from an earlier showing in another mode would stay lit.
  for (const auto& star : ForegroundStars)
    if (star) star->SetActive(false);
  // Any EnvID other than 1 reads the mode 2 table.
  const bool mode1 = DataCentre::EnvID == 1;
  const size_t count = mode1 ? DataCentre::LevelsStar_01.size() : DataCentre::LevelsStar_02.size();
  if (levelNo < 0 || static_cast<size_t>(levelNo) >= count) {
    engine::Log::Warning("level stars of ", gameObject().name, ": level ", levelNo,
                         " is beyond the mode's ", count, " levels");
    // Keeps shownStars from returning the count of an earlier showing.
    stars = 0;
    return;
  }
  const size_t level = static_cast<size_t>(levelNo);
  stars = mode1 ? DataCentre::LevelsStar_01[level] : DataCentre::LevelsStar_02[level];
  // A damaged save may hold any count: no more stars are lit than the button has images.
  int lit = std::clamp(stars, 0, static_cast<int>(ForegroundStars.size()));
  for (int i = 0; i < lit; ++i)
    if (ForegroundStars[static_cast<size_t>(i)])
      ForegroundStars[static_cast<size_t>(i)]->SetActive(true);
}
