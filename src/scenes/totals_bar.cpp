/*
 * Turns a Layout and a set of names into a row or column of plates and returns the text objects
 * that show the values. TotalsBar walks the layout's order, skips unnamed totals and calls Plate
 * for the rest; Plate divides its area between Mark, which draws an icon or caption, and
 * ValueText, which makes the shrinking number. The numbers start at "0", and the caller changes
 * them through the returned pointers.
 */
#include "scenes/totals_bar.h"

#include <algorithm>

#include "scenes/palette.h"
#include "scenes/widget_builders.h"

namespace scenes::totals {

using engine::GameObject;
using engine::Transform;
using engine::Vector2;
using widgets::Label;
using widgets::Picture;
using widgets::Widget;

namespace {

// Small enough for the largest total in the narrowest plate; smaller stops being legible.
constexpr int kMinValueSize = 12;
constexpr float kPad = 16;
constexpr float kGap = 10;

// One of the two is set and the other null; Mark tests `icon` first and reads `caption` when there
// is none.
struct Look {
  const char* icon;     // a sprite, or null for a caption
  const char* caption;  // the text the score is told by
};

// Score leaves the switch and is handled by the last return, so a value outside the enum also ends
// as score. The two lookups below follow the same pattern.
Look LookOf(Total total) {
  switch (total) {
    case Total::Coins:
      return {"Coin", nullptr};
    case Total::Stars:
      return {"Star", nullptr};
    case Total::Score:
      break;
  }
  return {nullptr, "SCORE"};
}

const std::string& NameOf(const Names& names, Total total) {
  switch (total) {
    case Total::Coins:
      return names.coins;
    case Total::Stars:
      return names.stars;
    case Total::Score:
      break;
  }
  return names.score;
}

// Returns a reference to the pointer itself, so that TotalsBar can assign the new text straight
// into the right field.
engine::Text*& TextOf(Texts& texts, Total total) {
  switch (total) {
    case Total::Coins:
      return texts.coins;
    case Total::Stars:
      return texts.stars;
    case Total::Score:
      break;
  }
  return texts.score;
}

// The icon or caption that tells the plate's total.
void Mark(Transform& plate, Look look, Vector2 anchor, Vector2 size, Vector2 position) {
  GameObject& mark = Widget("Icon", plate, anchor, size, position);
  if (look.icon) {
    auto* image = mark.AddComponent<engine::Image>(palette::kGold, engine::sprites::Get(look.icon));
    image->preserveAspect = true;
    image->raycastTarget = false;
  } else {
    // Type size follows the mark's height: 34.56 gives 20, and 14 is the least it starts from. An
    // anchor left of centre means the mark stands beside the value, so the caption is
    // left-aligned; over the value it is centred.
    engine::Text* caption =
        Label(mark, look.caption, std::max(14, static_cast<int>(size.y * 0.6f)),
              anchor.x < 0.5f ? engine::TextAnchor::MiddleLeft : engine::TextAnchor::MiddleCenter);
    caption->color = palette::kAccent;
    caption->resizeTextForBestFit = true;
    caption->resizeTextMaxSize = caption->fontSize;
    caption->resizeTextMinSize = 10;
  }
}

// One plate: the mark at the left and the value in the rest, or with `markAbove` the mark
// over a value as wide as the plate. The two boxes never overlap.
engine::Text* Plate(Transform& parent, const std::string& name, Total total, Vector2 anchor,
                    Vector2 size, Vector2 position, bool markAbove) {
  GameObject& plate = Widget(name + "Plate", parent, anchor, size, position);
  Picture(plate, palette::kPlate);
  Transform& t = plate.transform();
  Look look = LookOf(total);
  if (markAbove) {
    // For a plate 96 high the mark takes 34.56 and the value 49.44. The 12 taken off are the 6
    // above the mark and the 6 below the value, so the boxes meet without overlapping.
    const float markHeight = size.y * 0.36f;
    const float valueHeight = size.y - markHeight - 12;
    Vector2 markSize =
        look.icon ? Vector2{markHeight, markHeight} : Vector2{size.x - 2 * kPad, markHeight};
    Mark(t, look, {0.5f, 1}, markSize, {0, -6});
    return ValueText(Widget(name, t, {0.5f, 0}, {size.x - 2 * kPad, valueHeight}, {0, 6}),
                     static_cast<int>(valueHeight * 0.72f), engine::TextAnchor::MiddleCenter);
  }
  const float markWidth = look.icon ? size.y * 0.64f : size.y * 1.05f;
  Mark(t, look, {0, 0.5f}, {markWidth, size.y * 0.64f}, {kPad, 0});
  // What is left after both pads, the mark and the gap. A 250 by 96 plate with an icon gives 250 -
  // 32 - 61.44 - 10 = 146.56; with the wider SCORE caption it gives 107.2.
  const float valueWidth = size.x - 2 * kPad - markWidth - kGap;
  return ValueText(Widget(name, t, {1, 0.5f}, {valueWidth, size.y - 8}, {-kPad, 0}),
                   static_cast<int>(size.y * 0.46f));
}

}  // namespace

Layout TopRightColumn(Vector2 plate, Vector2 first) {
  Layout layout;
  layout.first = first;
  layout.plate = plate;
  // Height grows upwards, so the step is negative: plates 96 high are placed 104 apart, leaving 8
  // between them.
  layout.step = {0, -(plate.y + 8)};
  layout.order = {Total::Coins, Total::Stars, Total::Score};
  return layout;
}

// Keeps the default order and start, so the stars come first at -60 and the coins 222 further left
// at -282. The score takes its own place from the top left corner.
Layout BesideTopBanner() {
  Layout layout;
  layout.plate = {210, 96};
  layout.step = {-(layout.plate.x + 12), 0};
  layout.markAbove = true;
  layout.scoreAt = Vector2{290, -40};
  return layout;
}

engine::Text* ValueText(GameObject& go, int maxSize, engine::TextAnchor align) {
  engine::Text* text = Label(go, "0", maxSize, align);
  // A number never wraps: it keeps one line and shrinks instead.
  text->horizontalOverflow = engine::HorizontalWrapMode::Overflow;
  text->resizeTextForBestFit = true;
  text->resizeTextMaxSize = maxSize;
  // Keeps the lower limit from exceeding the upper one when the caller asks for a size below 12.
  text->resizeTextMinSize = std::min(kMinValueSize, maxSize);
  return text;
}

Texts TotalsBar(Transform& parent, const Names& names, const Layout& layout) {
  Texts texts;
  Vector2 at = layout.first;
  for (Total total : layout.order) {
    const std::string& name = NameOf(names, total);
    // Skipping before `at` moves means a total left out leaves no hole. A score set apart also
    // leaves `at` alone, so the others close up.
    if (name.empty()) continue;
    if (total == Total::Score && layout.scoreAt) {
      TextOf(texts, total) = Plate(parent, name, total, layout.scoreAnchor, layout.plate,
                                   *layout.scoreAt, layout.markAbove);
      continue;
    }
    TextOf(texts, total) =
        Plate(parent, name, total, layout.anchor, layout.plate, at, layout.markAbove);
    at += layout.step;
  }
  return texts;
}

}  // namespace scenes::totals
