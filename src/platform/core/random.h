#pragma once
/// The engine's one random generator. Seeded once per run (command line or clock); nothing else in the
/// game draws random numbers, so a seeded headless run is reproducible.

#include <cstdint>
#include <random>

namespace furrow {

class Random {
 public:
  explicit Random(std::uint64_t seed = 0) { reseed(seed); }

  void reseed(std::uint64_t seed);
  std::uint64_t seed() const { return seed_; }

  /// Integer in [minInclusive, maxExclusive). Returns minInclusive when the range is empty.
  int range(int minInclusive, int maxExclusive);
  /// Real in [minInclusive, maxInclusive]: both ends can come out.
  float range(float minInclusive, float maxInclusive);
  /// Real in [0, 1], both ends possible.
  float value();

 private:
  std::uint64_t seed_ = 0;
  std::mt19937_64 gen_;
};

}  // namespace furrow
