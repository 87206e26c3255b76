#include "store/currency.h"

#include <string>

#include "platform/core/engine.h"
#include "platform/storage/key_value_store.h"
#include "platform/ui/text.h"
#include "progression/energy_refill.h"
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

/// Energy outside the menu's energy bar (no bar on screen): the stored points, as the bar will read them.
void putEnergy(furrow::Engine& engine, int value) {
  engine.store().setInt(keys::Energy, value);
  show(&ResourceHolder::energy, value);
}

void showBalances() {
  if (const PlayerAttributes* pa = PlayerAttributes::pa) {
    show(&ResourceHolder::harvestPoints, pa->harvestPoints);
    show(&ResourceHolder::crystals, pa->crystals);
  }
}

}  // namespace

int CurrencyBalance(furrow::Engine& engine, Currency currency) {
  const PlayerAttributes* pa = PlayerAttributes::pa;
  switch (currency) {
    case Currency::HarvestPoints: return pa ? pa->harvestPoints : 0;
    case Currency::Crystals: return pa ? pa->crystals : 0;
    case Currency::Energy:
      if (const EnergyRefill* bar = EnergyRefill::instance) return bar->energy;
      return engine.store().getInt(keys::Energy, kEnergyMax);
  }
  return 0;
}

// The profile is the one writer of the balances and the energy bar of the energy: what the shop and
// the inventory take and give goes through them.
bool SpendCurrency(furrow::Engine& engine, Currency currency, int amount) {
  PlayerAttributes* pa = PlayerAttributes::pa;
  if (!pa || amount < 0) return false;
  bool paid = false;
  switch (currency) {
    case Currency::HarvestPoints: paid = pa->SpendHarvestPoints(amount); break;
    case Currency::Crystals: paid = pa->SpendCrystals(amount); break;
    case Currency::Energy: {
      const int balance = CurrencyBalance(engine, currency);
      if (balance < amount || EnergyRefill::instance) return false;  // the bar spends its own points
      putEnergy(engine, balance - amount);
      return true;
    }
  }
  if (paid) showBalances();
  return paid;
}

void GrantCurrency(furrow::Engine& engine, Currency currency, int amount) {
  PlayerAttributes* pa = PlayerAttributes::pa;
  if (!pa || amount <= 0) return;
  switch (currency) {
    case Currency::HarvestPoints: pa->GrantHarvestPoints(amount); break;
    case Currency::Crystals: pa->GrantCrystals(amount); break;
    case Currency::Energy:
      if (EnergyRefill* bar = EnergyRefill::instance)
        bar->EnergyPurchase(amount);
      else
        putEnergy(engine, SaturatingAdd(CurrencyBalance(engine, currency), amount));
      return;
  }
  showBalances();
}
