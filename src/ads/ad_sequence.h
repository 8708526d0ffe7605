#pragma once
// One numbered ad sequence: a rotation of placements with one failover, optionally leaving
// the first request after launch without an ad.

#include <vector>

#include "ads/ad_network.h"

class AdSequence {
 public:
  std::vector<AdNetwork> adSequence;
  AdNetwork failOver = AdNetwork::EMPTY;
  bool skipFirst = true;

  /// Whether a rewarded placement is in the rotation or is the failover.
  bool HasRewardedPlacement() const {
    for (AdNetwork n : adSequence)
      if (IsRewardedPlacement(n)) return true;
    return IsRewardedPlacement(failOver);
  }

  int Count() const { return count; }
  void SetCount(int value) { count = value; }
  /// True until the first request after launch; reading it clears it.
  bool IsFirst() {
    bool first = isFirst;
    isFirst = false;
    return first;
  }

 private:
  int count = 0;
  bool isFirst = true;
};
