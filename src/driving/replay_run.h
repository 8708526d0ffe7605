#pragma once
// What recording and replaying a level run share: which scenes are level runs, the header a
// run starts from, and the hash of the run's state that checkpoints and the finish compare.

#include <cstdint>
#include <string>
#include <string_view>

#include "driving/replay_file.h"

namespace engine {
class VehiclePhysics;
}

namespace replay {

/// The scenes of level runs (mode 1 and mode 2); free roam is no level.
bool IsLevelScene(std::string_view scene);
/// The scene a run of `mode` is played in; empty for another mode.
std::string LevelScene(int mode);
/// The run about to start, from the record as it stands.
Header CaptureHeader(std::string_view scene, std::string gameVersion, std::uint64_t seed);
/// Puts the header's level, mode, vehicle and upgrades in the record (in memory).
void ApplyHeader(const Header& header);
/// The vehicle the player drives, or null.
engine::VehiclePhysics* PlayerVehicle();
/// The run reached its finish.
bool RunFinished();
/// FNV-1a 64 over the bits of the player's vehicle (pose, velocities, speed, gear, engine
/// torque and top speed, the drive's inner state and its wheels), the run's clock and end
/// flags, and the nitro's charge.
std::uint64_t RunStateHash();
/// The checkpoint form of a state hash.
inline std::uint32_t Checkpoint(std::uint64_t hash) {
  return static_cast<std::uint32_t>(hash ^ (hash >> 32));
}

}  // namespace replay
