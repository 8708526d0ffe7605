#pragma once
// A small seeded generator (splitmix64) whose sequence, unlike the standard library's
// distributions, is the same on every compiler, so a level looks the same everywhere.

#include <cstdint>

namespace scenes::tracks {

class Rng {
 public:
  explicit Rng(uint64_t seed) : state_(seed) {}

  uint64_t Next() {
    uint64_t z = (state_ += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
  }
  /// In [0, 1).
  float Unit() { return float(Next() >> 40) * (1.0f / 16777216.0f); }
  float Range(float lo, float hi) { return lo + (hi - lo) * Unit(); }
  /// In [lo, hi], both included.
  int Int(int lo, int hi) { return lo + int(Next() % uint64_t(hi - lo + 1)); }
  bool Chance(float p) { return Unit() < p; }
  float Sign() { return Chance(0.5f) ? 1.0f : -1.0f; }

 private:
  uint64_t state_;
};

}  // namespace scenes::tracks
