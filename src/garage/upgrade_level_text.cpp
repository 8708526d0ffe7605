/*
 * Reads one vehicle's level from the record and rewrites the row's captions and coin when it
 * differs from the level last shown.
 */
#include "garage/upgrade_level_text.h"

#include <algorithm>

#include "garage/vehical_selection_controller.h"

namespace {
constexpr int kMax = VehicalSelectionController::kMaxUpgradeLevel;
int Clamped(int level) { return std::clamp(level, 1, kMax); }
}  // namespace

std::string UpgradeLevelText::LevelCaption(int level) {
  return "LEVEL " + std::to_string(Clamped(level)) + " / " + std::to_string(kMax);
}

std::string UpgradeLevelText::PriceCaption(int level) {
  // The raw level is compared, not the clamped one: 0 still shows the price, 5 reads MAX.
  return level >= kMax ? "MAX" : std::to_string(VehicalSelectionController::kUpgradePrice);
}

void UpgradeLevelText::Refresh() {
  if (!levels || vehicle < 0 || vehicle >= static_cast<int>(levels->size())) return;
  const int level = (*levels)[static_cast<size_t>(vehicle)];
  // Text is laid out again whenever it changes: only a new level writes it.
  if (level == shown_) return;
  // Starts at -1, so the first valid level, 0 included, gets written.
  shown_ = level;
  if (LevelText) LevelText->text = LevelCaption(level);
  if (PriceText) PriceText->text = PriceCaption(level);
  if (CoinIcon) CoinIcon->SetActive(level < kMax);
}
