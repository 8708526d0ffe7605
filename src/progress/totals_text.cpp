/*
 * Turns the record's coin, score and star totals into label text; a screen passes null for any
 * total it has no label for, and Write skips it.
 */
#include "progress/totals_text.h"

#include "progress/data_centre.h"

namespace totals {

std::string Format(int value) { return std::to_string(value); }

void Write(engine::Text* label, int value) {
  if (!label) return;
  std::string text = Format(value);
  // An unchanged text keeps its laid-out glyphs.
  if (label->text != text) label->text = std::move(text);
}

void WriteAll(engine::Text* coins, engine::Text* score, engine::Text* stars) {
  Write(coins, DataCentre::Coins);
  Write(score, DataCentre::Score);
  Write(stars, DataCentre::TotalStars);
}

}  // namespace totals
