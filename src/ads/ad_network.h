#pragma once
// The ad placements a sequence can name, and the banner sizes of the main banner.

#include <optional>
#include <string_view>

enum class AdNetwork : int {
  EMPTY = -1,
  ADMOBINTERSTITIAL = 0,
  CHARTBOOST = 1,
  VENDORADS = 2,
  FACEBOOKINTERSTITIAL = 3,
  ADMOBREWARDEDVIDEO = 4,
  VENDORADSREWARDEDVIDEO = 5,
  CHARTBOOSTREWARDEDVIDEO = 6,
  FACEBOOKREWARDEDVIDEO = 7,
};

/// The four rewarded-video placements.
constexpr bool IsRewardedPlacement(AdNetwork network) {
  return network == AdNetwork::ADMOBREWARDEDVIDEO || network == AdNetwork::VENDORADSREWARDEDVIDEO ||
         network == AdNetwork::CHARTBOOSTREWARDEDVIDEO ||
         network == AdNetwork::FACEBOOKREWARDEDVIDEO;
}

/// "ADMOBINTERSTITIAL" ...; "EMPTY" also for a value outside the enumeration.
std::string_view AdNetworkName(AdNetwork network);
std::optional<AdNetwork> AdNetworkFromName(std::string_view name);

/// Mapped one to one onto the AdMob SDK's standard sizes of the same names.
enum class BannerSize : int {
  Banner = 0,
  MediumRectangle = 1,
  IABBanner = 2,
  Leaderboard = 3,
  SmartBanner = 4
};
