#pragma once
// The road's centre line: laying it piece by piece, and reading a pose off it at a distance.

#include "scenes/tracks/track_layout.h"

namespace scenes::tracks::detail {

/// A cosine ease from 0 to 1.
float Ease(float u);

// Linear: even slope. Eased: level at both ends. Rising: level at the start, steepest at the
// end (a kicker's curved face).
enum class Profile { Linear, Eased, Rising };

/// Walks the centre line forward, sample by sample, recording the pieces it lays.
class CentreBuilder {
 public:
  CentreBuilder(TrackLayout& t, float width, Vector3 start = {0, kDeckHeight, 0},
                float heading = 0);

  float Distance() const { return t_.centre.back().distance; }
  float Heading() const { return t_.centre.back().heading; }
  float Height() const { return t_.centre.back().position.y; }

  int BeginPiece(PieceKind kind);
  void EndPiece(int piece);
  /// Heading turns evenly by `turn` over `length`; the height follows `profile` by `rise`.
  void Run(int piece, float length, float turn, float rise, Profile profile, bool surface);
  void Straight(float length, float rise = 0);
  void Curve(float turn, float radius, float rise);
  /// A kicker whose face curves up to `angle` at its lip, an open gap, and a landing that
  /// eases back to the approach height.
  int Jump(float rampLength, float angle, float gap);

  static float KickerHeight(float rampLength, float angle);
  /// The slowest take-off that carries the vehicle's wheels 2 m past the landing lip with
  /// 0.3 m to spare.
  static float JumpSpeed(float h, float angle, float gap);

 private:
  TrackLayout& t_;
  float width_;
};

struct Pose {
  Vector3 position;
  float heading = 0;
  float width = 10;
};

/// The centre line's pose at distance `s`, clamped to its ends.
Pose CentreAt(const TrackLayout& t, float s);
/// No tighter than a 60 m radius between the two distances.
bool Straightish(const TrackLayout& t, float from, float to);
/// Splits the centre line into runs of surface and reads each sample's pitch off its
/// neighbours on the same run.
void FindStrips(TrackLayout& t);

}  // namespace scenes::tracks::detail
