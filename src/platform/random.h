#pragma once
// The game's random numbers: one seeded generator (`--seed N` makes runs repeatable).

#include <cstdint>

namespace engine {

class Random {
 public:
  static void Seed(uint64_t seed);
  /// A fresh generator with a seed of its own (each World starts with one).
  static void Reseed();
  /// An integer from min to max - 1 (min when the range is empty).
  static int Range(int min, int max);
  /// A float from min to max inclusive.
  static float Range(float min, float max);
  /// A float from 0 to 1 inclusive.
  static float Value();
};

}  // namespace engine
