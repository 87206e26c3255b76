#include "shell/account_levels.h"

AccountLevelWalk WalkAccountLevels(float exp, float required, float growth, float gain) {
  AccountLevelWalk w{0, exp + gain, required};
  while (w.exp >= w.required && w.levelsGained < kMaxLevelsPerGain) {
    if (w.required <= 0.f && growth <= 0.f) break;  // the curve never climbs: no level is ever paid for
    const float left = w.exp - w.required;
    if (w.required > 0.f && left == w.exp) break;   // too large to tell one level from the next
    w.exp = left;
    w.required += growth;
    ++w.levelsGained;
  }
  return w;
}
