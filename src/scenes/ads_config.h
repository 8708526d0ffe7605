#pragma once
// The ad manager's scene configuration, taken from the settings file.

class AdManager;

namespace scenes {
void ConfigureAdManager(AdManager& manager);
}
