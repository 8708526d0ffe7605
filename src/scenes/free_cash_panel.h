#pragma once

#include "platform/scene.h"

namespace scenes {

/// The free-cash panel, hidden: the four offers with their counters, targets and sums, the
/// player's totals, the pay-out pop-up and a close button. Object "freeCoinsController"
/// under `parent` (a canvas or a rect under one).
engine::GameObject& BuildFreeCashPanel(engine::Transform& parent);

}  // namespace scenes
