#include "store/currency.h"

#include <string>

#include "platform/core/engine.h"
#include "platform/storage/key_value_store.h"
#include "platform/ui/text.h"
#include "progression/resource_holder.h"
#include "shell/balance.h"
#include "shell/player_attributes.h"
#include "shell/store_keys.h"

namespace {

/// Energy starts full; the energy screen owns the maximum.
constexpr int kEnergyMax = 50;

void show(furrow::Ref<furrow::ui::Text> ResourceHolder::*label, int value) {
  if (ResourceHolder* rh = ResourceHolder::rh)
    if (furrow::ui::Text* t = (rh->*label).get()) t->setText(std::to_string(value));
}

void put(furrow::Engine& engine, Currency currency, int value) {
  PlayerAttributes* pa = PlayerAttributes::pa;
  switch (currency) {
    case Currency::HarvestPoints:
      pa->harvestPoints = value;
      engine.store().setInt(keys::HarvestPoints, value);
      show(&ResourceHolder::harvestPoints, value);
      break;
    case Currency::Crystals:
      pa->crystals = value;
      engine.store().setInt(keys::Crystals, value);
      show(&ResourceHolder::crystals, value);
      break;
    case Currency::Energy:
      engine.store().setInt(keys::Energy, value);
      show(&ResourceHolder::energy, value);
      break;
  }
}

}  // namespace

int CurrencyBalance(furrow::Engine& engine, Currency currency) {
  const PlayerAttributes* pa = PlayerAttributes::pa;
  switch (currency) {
    case Currency::HarvestPoints: return pa ? pa->harvestPoints : 0;
    case Currency::Crystals: return pa ? pa->crystals : 0;
    case Currency::Energy: return engine.store().getInt(keys::Energy, kEnergyMax);
  }
  return 0;
}

bool SpendCurrency(furrow::Engine& engine, Currency currency, int amount) {
  if (!PlayerAttributes::pa || amount < 0) return false;
  const int balance = CurrencyBalance(engine, currency);
  if (balance < amount) return false;
  put(engine, currency, balance - amount);
  return true;
}

void GrantCurrency(furrow::Engine& engine, Currency currency, int amount) {
  if (!PlayerAttributes::pa) return;
  put(engine, currency, SaturatingAdd(CurrencyBalance(engine, currency), amount));
}
