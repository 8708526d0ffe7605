#pragma once
// The colours of the game's screens, named once for every scene builder.

#include "platform/math.h"

namespace scenes::palette {

/// Dark text on light buttons.
constexpr engine::Color kInk = engine::Color::Hex(0x0e131d);
/// Panels over the 3D picture, and the plates of the totals.
constexpr engine::Color kPanel = engine::Color(0.06f, 0.08f, 0.12f, 0.86f);
constexpr engine::Color kPlate = engine::Color(0.10f, 0.13f, 0.19f, 0.92f);
/// Captions that stand out without being gold (the totals' "SCORE").
constexpr engine::Color kAccent = engine::Color::Hex(0xf2b880);
/// The front screens' go-ahead buttons (PLAY, RESUME).
constexpr engine::Color kGo = engine::Color::Hex(0x34b35a);
/// Buy, watch and claim buttons of the garage, the offers and the result screens.
constexpr engine::Color kGreen = engine::Color::Hex(0x2e9d4f);
constexpr engine::Color kBlue = engine::Color::Hex(0x2f7fd8);
constexpr engine::Color kSteel = engine::Color::Hex(0x3b4556);
constexpr engine::Color kRed = engine::Color::Hex(0xc0392b);
/// Buttons that show an advertisement.
constexpr engine::Color kAdPurple = engine::Color::Hex(0x7b4fd6);
/// Coins, stars, prices and the titles of a win: one gold on every screen.
constexpr engine::Color kGold = engine::Color::Hex(0xffc93c);
constexpr engine::Color kMuted = engine::Color(1, 1, 1, 0.7f);

}  // namespace scenes::palette
