#pragma once
// The free-cash offers screen of the bus scene, the one place where its panel is built.

#include "platform/scene.h"

class IMenuController;

namespace scenes::classic {

/// Builds the screen, hidden, with a way back to the screen that opened it.
IMenuController* BuildBusFreeCashScreen();

}  // namespace scenes::classic
