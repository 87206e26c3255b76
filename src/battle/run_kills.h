#pragma once

/// Kills of the current run: 0 when the farmhand starts, plus 1 at every enemy death. The battle pass
/// banks them on the next menu load (progression's `BattlePassKillCounter`, which names this counter
/// `monstersKilled`).
struct RunKills {
  static inline int monstersKilled = 0;
};
