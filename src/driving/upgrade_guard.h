#pragma once
// What the four upgrade-button guards share: the button on their object is interactable
// exactly when the shown vehicle's level of that stat is below the last upgrade.

#include <array>
#include <cstddef>

#include "platform/scene.h"
#include "platform/ui.h"
#include "progress/data_centre.h"

namespace upgrade_guard {

constexpr int kMaxLevel = 4;

template <std::size_t N>
void Apply(engine::Component& guard, const std::array<int, N>& levels) {
  auto* button = guard.gameObject().GetComponent<engine::Button>();
  if (!button) return;
  int vehicle = DataCentre::CurrentVehicleinSelection;
  if (vehicle < 0 || vehicle >= static_cast<int>(N)) return;
  button->SetInteractable(levels[vehicle] < kMaxLevel);
}

}  // namespace upgrade_guard
