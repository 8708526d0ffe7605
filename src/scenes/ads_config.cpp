/*
 * Fills an AdManager from the settings under "ads.", with a default for each value that is absent.
 * Names of positions, sizes and placements pass through lookups that turn them into enum values;
 * an unknown name is logged and replaced instead of stopping the set-up. The rotation sequences
 * are built first as one list, whose index is the number used as the key in the settings.
 */
#include "scenes/ads_config.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cstdint>
#include <limits>
#include <string>

#include "ads/ad_manager.h"
#include "platform/config.h"
#include "platform/log.h"

namespace scenes {
namespace {

using engine::Config;
using engine::admob::AdPosition;

// An absent setting gives the fallback silently; only a name that is present and unknown is
// logged. The match is case-sensitive.
AdPosition Position(const char* key, AdPosition fallback) {
  // The index found here is cast straight to AdPosition, so the names must stay in the enum's
  // order: "BottomLeft" is entry 4 and becomes the enum value 4.
  static const std::array<const char*, 7> names = {
      "Top", "Bottom", "TopLeft", "TopRight", "BottomLeft", "BottomRight", "Center"};
  std::optional<std::string> name = Config::String(key);
  if (!name) return fallback;
  for (size_t i = 0; i < names.size(); ++i)
    if (*name == names[i]) return static_cast<AdPosition>(i);
  engine::Log::Warning("setting ", key, " is no screen position; the default applies");
  return fallback;
}

BannerSize Size(const char* key) {
  // Cast by index as in Position, so this order must follow BannerSize. An absent setting reads as
  // "Banner", entry 0, and so never reaches the warning.
  static const std::array<const char*, 5> names = {"Banner", "MediumRectangle", "IABBanner",
                                                   "Leaderboard", "SmartBanner"};
  std::string name = Config::String(key, "Banner");
  for (size_t i = 0; i < names.size(); ++i)
    if (name == names[i]) return static_cast<BannerSize>(i);
  // Outside the table: the main banner then requests nothing.
  engine::Log::Warning("setting ", key, " is no banner size; no main banner is requested");
  return static_cast<BannerSize>(-1);
}

// An unknown name still yields an entry, so the later names of a rotation keep their places.
AdNetwork Placement(const std::string& key, const std::string& name) {
  if (std::optional<AdNetwork> n = AdNetworkFromName(name)) return *n;
  engine::Log::Warning("setting ", key, ": '", name, "' is no ad placement; EMPTY applies");
  return AdNetwork::EMPTY;
}

std::vector<AdSequence> Sequences() {
  // Numbered 0, 1, 2...: a number left out of the file is a sequence with no rotation.
  std::vector<AdSequence> out;
  for (const std::string& key : Config::Keys("ads.sequences")) {
    int number = -1;
    auto [end, ec] = std::from_chars(key.data(), key.data() + key.size(), number);
    // from_chars stops at the first character that is no digit, so "3a" would read as 3; comparing
    // the end pointer rejects it. A number too large for an int fails through the error code.
    if (ec != std::errc() || end != key.data() + key.size()) number = -1;
    if (number < 0 || number > 99) {
      engine::Log::Warning("ads.sequences.", key, " is not a sequence number (0 to 99); left out");
      continue;
    }
    // Grows the list only when needed, so keys may come in any order: "3" and then "0" gives four
    // entries, with 1 and 2 left at their defaults. The limit of 99 keeps it to 100. The reference
    // below is taken after the resize, which may move the entries.
    if (static_cast<int>(out.size()) <= number) out.resize(static_cast<size_t>(number) + 1);
    AdSequence& s = out[static_cast<size_t>(number)];
    std::string path = "ads.sequences." + key;
    for (const std::string& name :
         Config::StringArray(path + ".rotation").value_or(std::vector<std::string>{}))
      s.adSequence.push_back(Placement(path + ".rotation", name));
    s.failOver = Placement(path + ".failover", Config::String(path + ".failover", "EMPTY"));
    s.skipFirst = Config::Bool(path + ".skip_first", true);
  }
  return out;
}

// A part of the release date; a number beyond an int stays beyond the calendar instead of
// wrapping round into a date.
int DatePart(const std::string& path, int fallback) {
  int64_t value = Config::Int(path, fallback);
  return static_cast<int>(
      std::clamp<int64_t>(value, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
}

}  // namespace

void ConfigureAdManager(AdManager& m) {
  // Assigned whole, so configuring the same manager again replaces its sequences and does not
  // append to them.
  m.adSequences = Sequences();
  m.Year = DatePart("ads.release_date.year", 2019);
  m.Month = DatePart("ads.release_date.month", 1);
  m.Day = DatePart("ads.release_date.day", 1);
  m.admobBanner = Config::Bool("ads.admob_banner", true);
  m.admobBannerSize = Size("ads.admob_banner_size");
  m.admobBannerPosition = Position("ads.admob_banner_position", AdPosition::Top);
  m.admobBannerPosition02 = Position("ads.admob_banner_position_02", AdPosition::Bottom);
  m.admobBannerRectanglePosition =
      Position("ads.admob_banner_rectangle_position", AdPosition::BottomLeft);
  m.aSAdmobAppID = Config::String("ads.admob_app_id", "");
  m.aSAdmobBannerID = Config::String("ads.admob_banner_id", "");
  m.aSAdmobBannerID02 = Config::String("ads.admob_banner_id_02", "");
  m.aSAdmobRectangleBannerID = Config::String("ads.admob_rectangle_banner_id", "");
  m.aSAdmobInterstitialID = Config::String("ads.admob_interstitial_id", "");
  m.aSAdmobRewardedID = Config::String("ads.admob_rewarded_id", "");
  m.aSChartboostID = Config::String("ads.chartboost_id", "");
  m.aSChartboostSignature = Config::String("ads.chartboost_signature", "");
  m.aSVendorAdsID = Config::String("ads.vendor_ads_id", "");
  m.FbInterstitialID = Config::String("ads.fb_interstitial_id", "");
  m.FbRewardedID = Config::String("ads.fb_rewarded_id", "");
  m.isRewardedUsed = Config::Bool("ads.fb_rewarded_used", false);
}

}  // namespace scenes
