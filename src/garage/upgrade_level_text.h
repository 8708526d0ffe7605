#pragma once
// One stat row's upgrade level in numbers ("LEVEL 2 / 4") for one vehicle's panel, kept in
// step with the record every frame: an upgrade paid here or granted after a video elsewhere
// shows at once. At the last level the row's price reads "MAX" and its coin hides.

#include <string>

#include "platform/scene.h"
#include "platform/ui.h"
#include "progress/data_centre.h"

class UpgradeLevelText : public engine::Component {
 public:
  engine::Ref<engine::Text> LevelText;
  /// The paid upgrade button's price and its coin; either may be empty.
  engine::Ref<engine::Text> PriceText;
  engine::Ref<engine::GameObject> CoinIcon;
  /// The vehicle whose panel this row is on, and the record's levels of the row's stat.
  int vehicle = 0;
  const DataCentre::VehicleInts* levels = nullptr;

  void OnEnable() override { Refresh(); }
  void Update() override { Refresh(); }

  /// "LEVEL n / 4"; a level outside 1..4 (a damaged save) shows clamped into it.
  static std::string LevelCaption(int level);
  /// The caption of the paid button: the price, or "MAX" at the last level.
  static std::string PriceCaption(int level);

 private:
  void Refresh();
  int shown_ = -1;
};
