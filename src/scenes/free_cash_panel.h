#pragma once

#include "platform/scene.h"

class IMenuController;

namespace scenes {

/// The free-cash panel, hidden: the four offers with their counters, targets and sums, the
/// player's totals, the pay-out pop-up and a close button. Object "freeCoinsController"
/// under `parent` (a canvas or a rect under one). With `backKeyScreen`, the back key closes
/// the panel while that screen is on top.
engine::GameObject& BuildFreeCashPanel(engine::Transform& parent,
                                       IMenuController* backKeyScreen = nullptr);

}  // namespace scenes
