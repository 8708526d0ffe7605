/*
 * Gives the layout its shared lookups: names for piece kinds, direction vectors from a heading,
 * and searches and positions over the props.
 */
#include "scenes/tracks/track_layout.h"

#include <cmath>

namespace scenes::tracks {

using engine::kDeg2Rad;

const char* PieceKindName(PieceKind kind) {
  switch (kind) {
    case PieceKind::Straight:
      return "straight";
    case PieceKind::Curve:
      return "curve";
    case PieceKind::Slope:
      return "slope";
    case PieceKind::Ramp:
      return "ramp";
    case PieceKind::Jump:
      return "jump";
  }
  return "?";
}

Vector3 ForwardOf(float heading) {
  float h = heading * kDeg2Rad;
  return {std::sin(h), 0, std::cos(h)};
}

// Stays level whatever the pitch. Heading 0 gives +X; heading 90 gives -Z.
Vector3 RightOf(float heading) {
  float h = heading * kDeg2Rad;
  return {std::cos(h), 0, -std::sin(h)};
}

std::vector<int> TrackLayout::PropsTagged(const std::string& tag) const {
  std::vector<int> out;
  for (int i = 0; i < int(props.size()); ++i)
    if (props[i].tag == tag) out.push_back(i);
  return out;
}

int TrackLayout::CountTagged(const std::string& tag) const { return int(PropsTagged(tag).size()); }

// Climbs from the prop to the root, turning and shifting the point by each parent in turn. Parent
// links must not form a loop, or the walk would not end.
Vector3 TrackLayout::WorldPosition(int prop) const {
  Vector3 p = props[prop].position;
  for (int parent = props[prop].parent; parent >= 0; parent = props[parent].parent)
    p = props[parent].position + engine::Quaternion::Euler(props[parent].euler) * p;
  return p;
}

}  // namespace scenes::tracks
