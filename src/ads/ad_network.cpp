/*
 * Translates between AdNetwork values and their names by searching one table, so both directions
 * agree.
 */
#include "ads/ad_network.h"

namespace {
struct Named {
  AdNetwork network;
  std::string_view name;
};
// A new enumerator needs a row here, or its name comes back as "EMPTY".
constexpr Named kNames[] = {
    {AdNetwork::EMPTY, "EMPTY"},
    {AdNetwork::ADMOBINTERSTITIAL, "ADMOBINTERSTITIAL"},
    {AdNetwork::CHARTBOOST, "CHARTBOOST"},
    {AdNetwork::VENDORADS, "VENDORADS"},
    {AdNetwork::FACEBOOKINTERSTITIAL, "FACEBOOKINTERSTITIAL"},
    {AdNetwork::ADMOBREWARDEDVIDEO, "ADMOBREWARDEDVIDEO"},
    {AdNetwork::VENDORADSREWARDEDVIDEO, "VENDORADSREWARDEDVIDEO"},
    {AdNetwork::CHARTBOOSTREWARDEDVIDEO, "CHARTBOOSTREWARDEDVIDEO"},
    {AdNetwork::FACEBOOKREWARDEDVIDEO, "FACEBOOKREWARDEDVIDEO"},
};
}  // namespace

std::string_view AdNetworkName(AdNetwork network) {
  for (const Named& n : kNames)
    if (n.network == network) return n.name;
  return "EMPTY";
}

// The match is exact and case-sensitive; nullopt marks an unknown name, while "EMPTY" is a known
// one.
std::optional<AdNetwork> AdNetworkFromName(std::string_view name) {
  for (const Named& n : kNames)
    if (n.name == name) return n.network;
  return std::nullopt;
}
