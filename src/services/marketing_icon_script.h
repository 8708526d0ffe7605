#pragma once
// Reveals a screen's cross-promotion icons (the links to the maker's other apps) once the
// release date of the ad manager's gate has come. Decided once, when it first runs.

#include <vector>

#include "platform/scene.h"

class MarketingIconScript : public engine::Component {
 public:
  /// The icons, hidden in the scene until the release date.
  std::vector<engine::Ref<engine::GameObject>> marketingICONS;

  void Start() override;
};
