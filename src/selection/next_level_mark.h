#pragma once
// The mark on the grid button of the level to play next: the first open level that has no
// stars yet; once every open level has its stars, the level after the one last played (the
// nearest open one before it when that is still locked).

#include <optional>
#include <span>

#include "platform/scene.h"

class NextLevelMark : public engine::Component {
 public:
  /// The mark's object under the button, shown on the next level's button only.
  engine::Ref<engine::GameObject> Mark;
  int levelNo = 0;

  void OnEnable() override;

  /// The level to play next from a mode's unlock flags (1 = open), its stars per level and
  /// the level index last played; empty when no level is open.
  static std::optional<int> NextLevelToPlay(std::span<const int> open, std::span<const int> stars,
                                            int lastPlayed);
  /// The same for level mode 1 or 2 from the record; empty for any other mode.
  static std::optional<int> NextLevelOfMode(int mode);
};
