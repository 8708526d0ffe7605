/*
 * Each grid button works out the next level for itself when enabled and compares it with its own
 * levelNo, so no button needs to know the others.
 */
#include "selection/next_level_mark.h"

#include <algorithm>

#include "progress/data_centre.h"

std::optional<int> NextLevelMark::NextLevelToPlay(std::span<const int> open,
                                                  std::span<const int> stars, int lastPlayed) {
  const long long count = static_cast<long long>(open.size());
  if (count == 0) return {};
  // First choice: with open {1,1,1,0} and stars {3,2,0,0}, index 2 is returned.
  for (long long i = 0; i < count; ++i) {
    // A level past the stars table has none recorded.
    const int earned = static_cast<size_t>(i) < stars.size() ? stars[size_t(i)] : 0;
    if (open[size_t(i)] == 1 && earned <= 0) return static_cast<int>(i);
  }
  // The saved level index may be anything: wide enough that the last int plus one holds.
  long long next = std::clamp(static_cast<long long>(lastPlayed) + 1, 0LL, count - 1);
  // Fallback when every open level has stars: with open {1,1,0} and last played 1, the search
  // starts at 2, finds it locked and returns 1.
  for (long long i = next; i >= 0; --i)
    if (open[size_t(i)] == 1) return static_cast<int>(i);
  return {};
}

std::optional<int> NextLevelMark::NextLevelOfMode(int mode) {
  if (mode == 1)
    return NextLevelToPlay(DataCentre::LevelsMode_01, DataCentre::LevelsStar_01,
                           DataCentre::CurrentLevel);
  if (mode == 2)
    return NextLevelToPlay(DataCentre::LevelsMode_02, DataCentre::LevelsStar_02,
                           DataCentre::CurrentLevel);
  return {};
}

void NextLevelMark::OnEnable() {
  if (!Mark) return;
  std::optional<int> next = NextLevelOfMode(DataCentre::EnvID);
  // An empty result hides the mark.
  Mark->SetActive(next && *next == levelNo);
}
