/*
 * Derives one mark from the progress record and turns on the badge that matches it, reading the
 * browsed vehicle anew at each refresh.
 */
#include "garage/vehicle_badges.h"

#include "progress/data_centre.h"

VehicleBadges::Mark VehicleBadges::MarkOf(int shown) {
  if (shown < 0 || shown >= static_cast<int>(DataCentre::kVehicles)) return Mark::None;
  if (!DataCentre::VehicleUnlocked[static_cast<size_t>(shown)]) return Mark::None;
  return shown == DataCentre::SelectedVehicle ? Mark::Selected : Mark::Owned;
}

void VehicleBadges::Refresh() {
  const Mark mark = MarkOf(DataCentre::CurrentVehicleinSelection);
  // Comparing with the current state first means SetActive runs only when the mark changes, not
  // every frame.
  if (OwnedBadge && OwnedBadge->activeSelf() != (mark == Mark::Owned))
    OwnedBadge->SetActive(mark == Mark::Owned);
  if (SelectedBadge && SelectedBadge->activeSelf() != (mark == Mark::Selected))
    SelectedBadge->SetActive(mark == Mark::Selected);
}
