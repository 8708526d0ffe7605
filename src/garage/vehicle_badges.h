#pragma once
// The garage's marks for the vehicle on show: "SELECTED" on the one chosen to drive,
// "OWNED" on another bought one, neither on a locked one (which shows its lock and price).
// Read from the record every frame, so browsing, buying and play all show at once.

#include "platform/scene.h"

class VehicleBadges : public engine::Component {
 public:
  engine::Ref<engine::GameObject> OwnedBadge;
  engine::Ref<engine::GameObject> SelectedBadge;

  enum class Mark { None, Owned, Selected };
  /// The mark of vehicle `shown` from the record; None for an index it does not keep.
  static Mark MarkOf(int shown);

  void OnEnable() override { Refresh(); }
  void Update() override { Refresh(); }

 private:
  void Refresh();
};
