#include "progression/wallet.h"

#include "shell/player_attributes.h"

namespace wallet {

// The profile is the one writer of the balances; the store argument is the one they go to, kept so
// callers name where a spend lands.
bool Spend(furrow::KeyValueStore&, Currency c, int amount) {
  PlayerAttributes* pa = PlayerAttributes::pa;
  if (!pa || amount < 0) return false;
  return c == Currency::Crystals ? pa->SpendCrystals(amount) : pa->SpendHarvestPoints(amount);
}

void Grant(furrow::KeyValueStore&, Currency c, int amount) {
  PlayerAttributes* pa = PlayerAttributes::pa;
  if (!pa || amount <= 0) return;
  if (c == Currency::Crystals)
    pa->GrantCrystals(amount);
  else
    pa->GrantHarvestPoints(amount);
}

int Balance(Currency c) {
  const PlayerAttributes* pa = PlayerAttributes::pa;
  if (!pa) return 0;
  return c == Currency::Crystals ? pa->crystals : pa->harvestPoints;
}

}  // namespace wallet
