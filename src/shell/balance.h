#pragma once

#include <limits>

/// Adds `amount` to a balance or a counter without wrapping: the sum stops at the int's limits, so a
/// huge stored balance stays huge instead of turning negative.
inline int SaturatingAdd(int balance, int amount) {
  int sum = 0;
  if (__builtin_add_overflow(balance, amount, &sum))
    return amount > 0 ? std::numeric_limits<int>::max() : std::numeric_limits<int>::min();
  return sum;
}
