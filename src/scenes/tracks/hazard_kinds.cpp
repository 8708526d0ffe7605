/*
 * Turns a hazard kind and its site into props, and returns the sideways offset the clean line
 * holds there. A mover's reach comes from MoverReach and must be the same value in HoldFor and
 * BuildHazard, or the line's held stretch would not match the props. Parts that end the run carry
 * the gameover tag; stripes and hubs are left without it.
 */
#include <algorithm>
#include <cmath>
#include <utility>

#include "scenes/tracks/hazards.h"

namespace scenes::tracks::detail {
namespace {

class HazardBuilder {
 public:
  HazardBuilder(TrackLayout& t, Rng& rng, float d) : t_(t), rng_(rng), d_(d) {}

  float Build(HazardKind kind, const HazardSite& h, float reach) {
    switch (kind) {
      case HazardKind::SideBlock:
        return SideBlock(h);
      case HazardKind::Barrels:
        return Barrels(h);
      case HazardKind::Barrier:
        return Barrier(h);
      case HazardKind::Hurdle:
        return Hurdle(h, reach);
      case HazardKind::Spinner:
        return Spinner(h, reach);
    }
    return 0;
  }

 private:
  Prop HazardProp(std::string name, PropShape shape, Vector3 position, float heading,
                  Vector3 size) {
    Prop h;
    h.name = std::move(name);
    h.tag = "gameover";
    h.role = PropRole::Hazard;
    h.shape = shape;
    h.body = PropBody::Static;
    h.position = position;
    h.euler = {0, heading, 0};
    h.size = size;
    h.color = t_.look.hazard;
    return h;
  }

  // A striped block that closes part of the road from one edge.
  float SideBlock(const HazardSite& h) {
    float depth = h.width * rng_.Range(0.32f, 0.42f);
    // Puts the outer face on the road's edge: at width 12, depth 4 and side 1 the centre is at 4
    // and the block covers 2 to 6, while the line passes at -3.7.
    float x = h.side * (0.5f * h.width - 0.5f * depth);
    int block = AddProp(t_, HazardProp(h.name, PropShape::Box, h.Lateral(x, 0.6f), h.at.heading,
                                       {depth, 1.2f, 2.0f}));
    Prop stripe;
    stripe.name = "Stripe";
    stripe.role = PropRole::Decor;
    stripe.body = PropBody::None;
    // Slightly larger than the block, so the band stands 0.02 proud of its sides instead of
    // sharing their planes.
    stripe.size = {depth + 0.04f, 0.25f, 2.04f};
    stripe.color = t_.look.hazardStripe;
    stripe.parent = block;
    AddProp(t_, stripe);
    return h.away;
  }

  // Two rows of barrels from one edge.
  float Barrels(const HazardSite& h) {
    float depth = h.width * rng_.Range(0.32f, 0.42f);
    // Rounding up keeps a barrel's share of the row at 1.1 or less while the row still fills the
    // depth: depth 4 gives 4 barrels at a spacing of 1.0.
    int n = std::max(1, int(std::ceil(depth / 1.1f)));
    float dia = depth / float(n);
    for (int i = 0; i < n; ++i) {
      float x = h.side * (0.5f * h.width - dia * (float(i) + 0.5f));
      for (int row = 0; row < 2; ++row) {
        Vector3 pos = h.Lateral(x, 0.6f) + ForwardOf(h.at.heading) * (row == 0 ? -0.6f : 0.6f);
        AddProp(t_, HazardProp(h.name + "/Barrel", PropShape::Cylinder, pos, h.at.heading,
                               {dia * 0.95f, 1.2f, dia * 0.95f}));
      }
    }
    return h.away;
  }

  // A barrier across the whole road with one gap to drive through.
  float Barrier(const HazardSite& h) {
    float w = h.width;
    float gapWidth = Lerp(6.2f, 5.2f, d_);
    // Leaves at least 1 of wall on both sides of the gap. At width 12 and d = 0 the gap is 6.2
    // wide and its centre stays within 1.9 of the middle; at -1.9 the left piece runs from -6 to
    // -5.
    float limit = 0.5f * w - 0.5f * gapWidth - 1.0f;
    float g = rng_.Range(-limit, limit);
    float leftFrom = -0.5f * w, leftTo = g - 0.5f * gapWidth;
    float rightFrom = g + 0.5f * gapWidth, rightTo = 0.5f * w;
    if (leftTo - leftFrom > 0.4f)
      AddProp(t_, HazardProp(h.name + "/Left", PropShape::Box,
                             h.Lateral(0.5f * (leftFrom + leftTo), 0.55f), h.at.heading,
                             {leftTo - leftFrom, 1.1f, 1.0f}));
    if (rightTo - rightFrom > 0.4f)
      AddProp(t_, HazardProp(h.name + "/Right", PropShape::Box,
                             h.Lateral(0.5f * (rightFrom + rightTo), 0.55f), h.at.heading,
                             {rightTo - rightFrom, 1.1f, 1.0f}));
    // The line goes through the gap's centre here, so the site's away offset plays no part.
    return g;
  }

  // A bar turning about a post at one edge, sweeping part of the road.
  float Hurdle(const HazardSite& h, float reach) {
    float x = h.side * (0.5f * h.width - 0.7f);
    AddProp(t_, HazardProp(h.name + "/Post", PropShape::Cylinder, h.Lateral(x, 0.8f), h.at.heading,
                           {0.5f, 1.6f, 0.5f}));
    // Centred on the post, so its length is twice the reach. A bar looks the same after half a
    // turn, so 180 degrees cover its starting angles.
    Prop bar = HazardProp(h.name, PropShape::Box, h.Lateral(x, 1.2f),
                          h.at.heading + rng_.Range(0.0f, 180.0f), {2 * reach, 0.4f, 0.4f});
    bar.body = PropBody::Kinematic;
    bar.motion = PropMotion::HurdleMover;
    bar.motionSpeed = rng_.Range(Lerp(0.8f, 1.6f, d_), Lerp(1.4f, 2.8f, d_)) * h.side;
    AddProp(t_, bar);
    return h.away;
  }

  // A cross of blades spinning over a post at one edge.
  float Spinner(const HazardSite& h, float reach) {
    float x = h.side * (0.5f * h.width - 0.7f);
    AddProp(t_, HazardProp(h.name + "/Post", PropShape::Cylinder, h.Lateral(x, 0.55f), h.at.heading,
                           {0.6f, 1.1f, 0.6f}));
    // An unseen carrier for the rotation: the blades are its children, placed and angled relative
    // to it, so turning this one prop sweeps both.
    Prop hub;
    hub.name = h.name;
    hub.role = PropRole::Decor;
    hub.shape = PropShape::Empty;
    hub.body = PropBody::None;
    hub.visible = false;
    hub.position = h.Lateral(x, 0.9f);
    hub.euler = {0, h.at.heading, 0};
    hub.motion = PropMotion::Rotator;
    hub.motionSpeed = rng_.Range(Lerp(70.0f, 110.0f, d_), Lerp(100.0f, 170.0f, d_));
    hub.motionDirection = {0, h.side, 0};
    int parent = AddProp(t_, hub);
    for (int arm = 0; arm < 2; ++arm) {
      Prop blade = HazardProp(h.name + "/Blade", PropShape::Box, {}, 0, {2 * reach, 0.35f, 0.35f});
      blade.euler = {0, arm * 90.0f, 0};
      blade.body = PropBody::Kinematic;
      blade.parent = parent;
      AddProp(t_, blade);
    }
    return h.away;
  }

  TrackLayout& t_;
  Rng& rng_;
  float d_;
};

}  // namespace

// Half of the hazard's own extent along the road plus a margin of 4: a side block is 2 long, hence
// 1 + 4. Resizing a hazard above means changing its figure here too.
float HoldFor(HazardKind kind, float reach) {
  switch (kind) {
    case HazardKind::SideBlock:
      return 1.0f + 4.0f;
    case HazardKind::Barrels:
      return 1.2f + 4.0f;
    case HazardKind::Barrier:
      return 0.5f + 4.0f;
    case HazardKind::Hurdle:
    case HazardKind::Spinner:
      return reach + 4.0f;
  }
  return 5.0f;
}

// The pivot stands 0.7 from one edge and the line kLineToEdge from the other. With share 0.48,
// width 12 gives 5.76 from the share, while width 9 is cut from 4.32 to 3.6. Under width 6.9 the
// floor of 1.5 decides.
float MoverReach(float width, float share) {
  // The swept disc leaves the clean line 2.4 m of room.
  return std::max(1.5f, std::min(width * share, width - 0.7f - kLineToEdge - 2.4f));
}

float BuildHazard(HazardKind kind, const HazardSite& site, float reach, float d, TrackLayout& t,
                  Rng& rng) {
  return HazardBuilder(t, rng, d).Build(kind, site, reach);
}

}  // namespace scenes::tracks::detail
