#pragma once

/// The account's level curve: level k needs the stored requirement, and each level gained adds the
/// growth to the next requirement. The profile banks experience by it and the end screen's tally draws
/// its bar by it, so both always agree on how many levels a gain is worth.
struct AccountLevelWalk {
  int levelsGained = 0;
  /// Experience into the level reached.
  float exp = 0.f;
  /// The requirement of the level reached.
  float required = 0.f;
};

/// Most levels one gain walks: a damaged store (a requirement near zero that barely grows, or values so
/// large that subtracting the requirement no longer changes them) must not hold the game in a loop.
inline constexpr int kMaxLevelsPerGain = 100000;

/// Adds `gain` to `exp` (experience into the current level, whose requirement is `required`) and walks
/// every level it fills: while the experience reaches the requirement, it pays the requirement and the
/// requirement grows by `growth`. A requirement of zero or less that never grows gains nothing.
AccountLevelWalk WalkAccountLevels(float exp, float required, float growth, float gain);
