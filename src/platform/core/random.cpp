/*
 * Seeds the generator and maps its draws onto integer and real ranges.
 */
#include "platform/core/random.h"

namespace furrow {

void Random::reseed(std::uint64_t seed) {
  seed_ = seed;
  gen_.seed(seed);
}

int Random::range(int minInclusive, int maxExclusive) {
  if (maxExclusive <= minInclusive) return minInclusive;
  // Widened before subtracting: from -2147483648 to 2147483647 the span is 4294967295, which an
  // int cannot hold.
  const std::uint64_t span = std::uint64_t(std::int64_t(maxExclusive) - minInclusive);
  std::uniform_int_distribution<std::uint64_t> d(0, span - 1);
  return int(std::int64_t(minInclusive) + std::int64_t(d(gen_)));
}

float Random::range(float minInclusive, float maxInclusive) {
  return minInclusive + (maxInclusive - minInclusive) * value();
}

}  // namespace furrow
