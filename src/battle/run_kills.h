#pragma once

#include <array>
#include <string_view>

/// Who threw what dealt a killing blow: the farmhand, the pet of either slot, or a clone.
enum class Thrower { Farmhand, Pet1, Pet2, Clone };

/// Kills of the current run: 0 when the farmhand starts, plus 1 at every enemy death. The battle pass
/// banks them on the next menu load (progression's `BattlePassKillCounter`, which names this counter
/// `monstersKilled`). `killsBy` splits the same kills by who dealt the killing blow.
struct RunKills {
  static constexpr std::size_t kThrowers = 4;
  static inline int monstersKilled = 0;
  static inline std::array<int, kThrowers> killsBy{};

  /// The name a thrower goes by in reports: "farmhand", "pet1", "pet2", "clones".
  static constexpr std::string_view Name(Thrower t) {
    constexpr std::array<std::string_view, kThrowers> kNames{"farmhand", "pet1", "pet2", "clones"};
    return kNames[std::size_t(t)];
  }
  static void Reset() {
    monstersKilled = 0;
    killsBy.fill(0);
  }
  static void Count(Thrower t) {
    monstersKilled += 1;
    killsBy[std::size_t(t)] += 1;
  }
};
