#pragma once
// The configured links to store pages: the play-games app, the game's own page (rate us),
// the maker's page of apps, four other apps and the settings panel's more-games link.

#include <string>

namespace StoreLinks {

std::string PlayGamesApp();
std::string RateUs();
std::string More();
/// Other app n, counted from 1 (1 to 4); empty for any other n.
std::string OtherApp(int n);
std::string MoreGames();

constexpr int kOtherApps = 4;

}  // namespace StoreLinks
