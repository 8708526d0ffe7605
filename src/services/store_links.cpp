/*
 * Looks each link up in the configuration when it is asked for, falling back to an empty string.
 */
#include "services/store_links.h"

#include <vector>

#include "platform/config.h"
#include "platform/log.h"

namespace StoreLinks {

std::string PlayGamesApp() { return engine::Config::String("links.play_games_app", ""); }
std::string RateUs() { return engine::Config::String("links.rate_us", ""); }
std::string More() { return engine::Config::String("links.more", ""); }
std::string MoreGames() { return engine::Config::String("links.more_games", ""); }

std::string OtherApp(int n) {
  if (n < 1 || n > kOtherApps) {
    engine::Log::Warning("there is no other-app link ", n);
    return "";
  }
  std::vector<std::string> links =
      engine::Config::StringArray("links.other_apps").value_or(std::vector<std::string>{});
  // The configured list may be shorter than kOtherApps: with two entries, n = 3 passes the range
  // check above but stops here.
  if (static_cast<size_t>(n) > links.size()) {
    engine::Log::Warning("other-app link ", n, " is not configured");
    return "";
  }
  return links[static_cast<size_t>(n - 1)];
}

}  // namespace StoreLinks
