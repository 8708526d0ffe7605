#pragma once
// The player's totals (coins, score, stars) as every screen writes them into its texts.

#include <string>

#include "platform/ui.h"

namespace totals {

/// A total as the screens show it: every digit, no separators.
std::string Format(int value);
/// Writes `value` into `label` when there is a label and its text differs.
void Write(engine::Text* label, int value);
/// Writes the coins, score and stars of the record into whichever of the texts exist.
void WriteAll(engine::Text* coins, engine::Text* score, engine::Text* stars);

}  // namespace totals
