/*
 * Walks along the road setting down one hazard at a time, and notes for each the stretch and
 * offset the clean line must hold. It reads the centre line, the finish distance and the zones, so
 * the road has to be laid first. The plateaus come out in order of distance and pass through
 * WithCentreReturns at the end.
 */
#include <utility>

#include "scenes/tracks/hazards.h"

namespace scenes::tracks::detail {
namespace {

class HazardPlacer {
 public:
  HazardPlacer(TrackLayout& t, const Params& p, Rng& rng, const std::vector<Zone>& zones)
      : t_(t), p_(p), rng_(rng), zones_(zones) {}

  std::vector<Plateau> Place() {
    float s = kStartZone + 40 + rng_.Range(0.0f, 0.5f * p_.hazardSpacing);
    // Far enough back that the first hazard passes the spacing test.
    float lastTo = -1e9f;
    int count = 0;
    while (s < t_.finishDistance - 45) {
      HazardKind kind = PickHazard();
      float w = CentreAt(t_, s).width;
      float reach = kind == HazardKind::Hurdle    ? MoverReach(w, Lerp(0.38f, 0.48f, p_.d))
                    : kind == HazardKind::Spinner ? MoverReach(w, Lerp(0.24f, 0.34f, p_.d))
                                                  : 0.0f;
      float hold = HoldFor(kind, reach);
      float from = s - hold, to = s + hold;
      // The shift length on both sides is the room to ease in and out. With hold 5 and shift 20, a
      // hazard at 200 checks the zones from 175 to 225, and the next plateau may not start before
      // 225.
      bool fits = !Overlaps(zones_, from - p_.shiftLength, to + p_.shiftLength) &&
                  Straightish(t_, from, to) && from - lastTo >= p_.shiftLength;
      if (!fits) {
        // The next try picks a kind afresh, so one with a shorter hold may fit close by.
        s += 8.0f;
        continue;
      }
      float offset = PlaceHazard(kind, s, reach, count++);
      plateaus_.push_back({from, to, offset});
      lastTo = to;
      s += p_.hazardSpacing * rng_.Range(0.8f, 1.25f);
    }
    return WithCentreReturns(plateaus_, p_.shiftLength, t_.length);
  }

 private:
  HazardKind PickHazard() {
    std::vector<HazardKind> kinds{HazardKind::SideBlock, HazardKind::Barrels};
    if (p_.barriers) kinds.push_back(HazardKind::Barrier);
    if (p_.hurdles) kinds.push_back(HazardKind::Hurdle);
    if (p_.spinners) kinds.push_back(HazardKind::Spinner);
    return kinds[rng_.Int(0, int(kinds.size()) - 1)];
  }

  // Adds the props of one hazard at distance s; returns the clean line's offset there.
  float PlaceHazard(HazardKind kind, float s, float reach, int index) {
    HazardSite h;
    h.at = CentreAt(t_, s);
    h.right = RightOf(h.at.heading);
    h.width = h.at.width;
    h.side = rng_.Sign();
    // Opposite the hazard: width 12 and side 1 give -3.7.
    h.away = -h.side * (0.5f * h.width - kLineToEdge);
    h.name = "Hazard[" + std::to_string(index) + "]";
    return BuildHazard(kind, h, reach, p_.d, t_, rng_);
  }

  TrackLayout& t_;
  const Params& p_;
  Rng& rng_;
  const std::vector<Zone>& zones_;
  std::vector<Plateau> plateaus_;
};

}  // namespace

std::vector<Plateau> PlaceHazards(TrackLayout& t, const Params& p, Rng& rng,
                                  const std::vector<Zone>& zones) {
  return HazardPlacer(t, p, rng, zones).Place();
}

}  // namespace scenes::tracks::detail
