#pragma once
// The level-complete screen's "NEW BEST": shown when the run beat the level's best time as it
// stood before the run (the readout stores the new one at the finish).

#include "platform/scene.h"

class DriveReadout;

class NewBestBadge : public engine::Component {
 public:
  engine::Ref<DriveReadout> readout;
  engine::Ref<engine::GameObject> Badge;

  void OnEnable() override;
};
