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
  /// Real in [0, 1], both ends possible. Inline: particle spawns draw several of these each.
  float value() {
    // 2^24 + 1 equally likely steps, so both 0 and 1 are reachable and every step is exact in a float.
    constexpr std::uint64_t kSteps = std::uint64_t(1) << 24;
    return float(uniformBelow(gen_, kSteps + 1)) / float(kSteps);
  }

  /// A number in [0, span) from `gen`'s 64-bit draws, drawn exactly as the standard library's
  /// uniform_int_distribution<uint64_t>(0, span - 1) draws it (multiply by the span, keep the high
  /// word, draw again when the low word falls below 2^64 mod span), so seeded runs keep their
  /// numbers. `span` must not be 0.
  template <class Gen>
  static std::uint64_t uniformBelow(Gen& gen, std::uint64_t span) {
    Wide product = Wide(std::uint64_t(gen())) * span;
    if (std::uint64_t(product) < span) {
      const std::uint64_t threshold = (0 - span) % span;
      while (std::uint64_t(product) < threshold) product = Wide(std::uint64_t(gen())) * span;
    }
    return std::uint64_t(product >> 64);
  }

 private:
  __extension__ typedef unsigned __int128 Wide;
  std::uint64_t seed_ = 0;
  std::mt19937_64 gen_;
};

}  // namespace furrow
