#pragma once
// The vehicle a run puts on the road: the one last on show in the garage when the player
// owns it, else the selected one when owned, else the first vehicle owned. A damaged record,
// or a garage left on a vehicle not bought, never puts a vehicle the player lacks on the road.

namespace drivable_vehicle {

/// The index to drive, from `CurrentVehicleinSelection`, `SelectedVehicle` and
/// `VehicleUnlocked`; 0 (every player's first vehicle) when the record owns none.
int Choose();
/// Writes Choose() into `CurrentVehicleinSelection`, which every part of the run reads, and
/// logs a change; returns it.
int Apply();

}  // namespace drivable_vehicle
