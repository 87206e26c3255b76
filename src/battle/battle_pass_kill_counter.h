#pragma once

/// Kills of the current run, banked into the battle pass on the next menu load.
struct BattlePassKillCounter {
  static inline int monstersKilled = 0;
};
