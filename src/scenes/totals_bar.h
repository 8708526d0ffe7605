#pragma once
// The player's totals as every screen shows them: coins, score and stars on plates, each
// plate telling its total by an icon or a caption, each value shrinking its type to its box so
// that every digit shows up to the largest total the record holds.

#include <array>
#include <optional>
#include <string>

#include "platform/scene.h"
#include "platform/ui.h"

namespace scenes::totals {

enum class Total { Coins, Score, Stars };

/// The names of the value texts; a total with an empty name gets no plate.
struct Names {
  std::string coins, score, stars;
};

/// The value texts made, null for a total left out.
struct Texts {
  engine::Text* coins = nullptr;
  engine::Text* score = nullptr;
  engine::Text* stars = nullptr;
};

/// Where the plates go.
struct Layout {
  /// The corner (or edge point) of the parent the plates hang from, and their pivot.
  engine::Vector2 anchor{1, 1};
  /// The first plate's anchored position; each next plate is `step` further on.
  engine::Vector2 first{-60, -40};
  engine::Vector2 step{-266, 0};
  engine::Vector2 plate{250, 96};
  /// The order the plates take from `first` on.
  std::array<Total, 3> order{Total::Stars, Total::Coins, Total::Score};
  /// Narrow plates put the icon or caption over the value, which then has the plate's width.
  bool markAbove = false;
  /// The score plate set apart from the others (at `scoreAt` from `scoreAnchor`), so that a
  /// banner in the top centre stays clear.
  std::optional<engine::Vector2> scoreAt;
  engine::Vector2 scoreAnchor{0, 1};
};

/// One plate under the other from `first` below the top right corner, in the order coins,
/// stars, score.
Layout TopRightColumn(engine::Vector2 plate = {380, 96}, engine::Vector2 first = {-60, -40});
/// Along the top either side of a banner in the top centre, clearing it down to a 4:3
/// window: the score after the back button at the top left, the coins and stars at the top
/// right.
Layout BesideTopBanner();

/// A total's value: bold white on one line, shrinking from `maxSize` down until it fits its
/// box.
engine::Text* ValueText(engine::GameObject& go, int maxSize,
                        engine::TextAnchor align = engine::TextAnchor::MiddleRight);

/// The plates of the totals named in `names`, placed by `layout`.
Texts TotalsBar(engine::Transform& parent, const Names& names, const Layout& layout);

}  // namespace scenes::totals
