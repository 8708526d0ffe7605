#include "platform/vehicle_physics.h"

namespace engine {

std::vector<VehicleWheel> VehicleTuning::FourWheels(float halfTrack, float frontZ, float rearZ,
                                                    float radius) {
  return {{{-halfTrack, radius, frontZ}, radius, true, true},
          {{halfTrack, radius, frontZ}, radius, true, true},
          {{-halfTrack, radius, -rearZ}, radius, false, true},
          {{halfTrack, radius, -rearZ}, radius, false, true}};
}

}  // namespace engine
