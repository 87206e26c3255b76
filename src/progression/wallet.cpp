#include "progression/wallet.h"

#include <limits>

#include "platform/storage/key_value_store.h"
#include "shell/player_attributes.h"
#include "shell/store_keys.h"

namespace {
int* balanceOf(Currency c) {
  PlayerAttributes* pa = PlayerAttributes::pa;
  if (!pa) return nullptr;
  return c == Currency::Crystals ? &pa->crystals : &pa->harvestPoints;
}
void store(furrow::KeyValueStore& s, Currency c, int value) {
  s.setInt(c == Currency::Crystals ? keys::Crystals : keys::HarvestPoints, value);
}
}  // namespace

bool Spend(furrow::KeyValueStore& s, Currency c, int amount) {
  int* balance = balanceOf(c);
  if (!balance || amount < 0 || *balance < amount) return false;
  *balance -= amount;
  store(s, c, *balance);
  return true;
}

void Grant(furrow::KeyValueStore& s, Currency c, int amount) {
  int* balance = balanceOf(c);
  if (!balance || amount <= 0) return;
  *balance = *balance > std::numeric_limits<int>::max() - amount ? std::numeric_limits<int>::max()
                                                                 : *balance + amount;
  store(s, c, *balance);
}

int Balance(Currency c) {
  const int* balance = balanceOf(c);
  return balance ? *balance : 0;
}
