/*
 * Settles which vehicle is driven by passing each candidate through one ownership test, so an
 * index out of range is turned down just like a locked vehicle. Choose() only reads the record;
 * Apply() also corrects it.
 */
#include "driving/drivable_vehicle.h"

#include <cstddef>

#include "platform/log.h"
#include "progress/data_centre.h"

namespace drivable_vehicle {
namespace {

// The range test must come first: && stops there, so a bad index never reaches the table.
bool Owned(int vehicle) {
  return vehicle >= 0 && vehicle < static_cast<int>(DataCentre::kVehicles) &&
         DataCentre::VehicleUnlocked[static_cast<std::size_t>(vehicle)];
}

}  // namespace

int Choose() {
  if (Owned(DataCentre::CurrentVehicleinSelection)) return DataCentre::CurrentVehicleinSelection;
  if (Owned(DataCentre::SelectedVehicle)) return DataCentre::SelectedVehicle;
  for (int vehicle = 0; vehicle < static_cast<int>(DataCentre::kVehicles); ++vehicle)
    if (Owned(vehicle)) return vehicle;
  return 0;
}

int Apply() {
  const int vehicle = Choose();
  if (vehicle != DataCentre::CurrentVehicleinSelection) {
    engine::Log::Warning("vehicle ", DataCentre::CurrentVehicleinSelection,
                         " is not one the player owns; driving vehicle ", vehicle);
    DataCentre::CurrentVehicleinSelection = vehicle;
  }
  return vehicle;
}

}  // namespace drivable_vehicle
