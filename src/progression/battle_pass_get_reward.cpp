/*
 * Pays out one battle pass reward and records it under a key made from its track and level.
 * OnClick calls Reward, which checks the record, grants and writes the record inside one
 * transaction; OnClick then disables the button, adds the tick and refreshes the resource labels
 * from the store.
 */
#include "progression/battle_pass_get_reward.h"

#include <string>

#include "platform/core/engine.h"
#include "platform/core/entity.h"
#include "platform/storage/key_value_store.h"
#include "platform/ui/button.h"
#include "progression/battle_pass_reward_controller.h"
#include "progression/energy_refill.h"
#include "progression/resource_holder.h"
#include "progression/wallet.h"
#include "shell/store_keys.h"

using wallet::Balance;
using wallet::Currency;
using wallet::Grant;
using wallet::Spend;

bool BattlePassGetReward::Reward(int type, int amount, bool paid, int rewardLevel) {
  furrow::KeyValueStore& store = engine().store();
  const std::string collected = paid ? keys::paidRewardCollected(rewardLevel) : keys::normalRewardCollected(rewardLevel);
  // The grant and its record commit together: a kill in between neither loses nor repeats it.
  furrow::KeyValueStore::Transaction tx(store);
  // Read before any grant, so a repeated call for the same level and track pays nothing.
  if (store.getInt(collected, 0) == 1) return false;
  // While an EnergyRefill exists the energy goes through it; otherwise the stored count is raised
  // directly, 30 plus 20 giving 50. Any type other than energy or crystals pays harvest points.
  if (type == kEnergy) {
    if (EnergyRefill* energy = EnergyRefill::instance)
      energy->EnergyPurchase(amount);
    else
      store.setInt(keys::Energy, store.getInt(keys::Energy, 0) + amount);
  } else if (type == kCrystals) {
    Grant(store, Currency::Crystals, amount);
  } else {
    Grant(store, Currency::HarvestPoints, amount);
  }
  store.setInt(collected, 1);
  return true;
}

void BattlePassGetReward::OnClick() {
  // The result is not needed: true and false both mean the reward is now collected, so the button
  // is switched off and ticked either way.
  Reward(thisType, thisAmount, thisPaid, thisRewardLevel);
  if (auto* b = entity().getComponent<furrow::ui::Button>()) b->setInteractable(false);
  BattlePassRewardController::AddTick(engine(), tick, entity());
  // The labels are read after Reward has returned, so they show the balances with the grant
  // included.
  furrow::KeyValueStore& store = engine().store();
  if (ResourceHolder* rh = ResourceHolder::rh) {
    if (furrow::ui::Text* t = rh->harvestPoints.get()) t->setText(std::to_string(store.getInt(keys::HarvestPoints, 0)));
    if (furrow::ui::Text* t = rh->crystals.get()) t->setText(std::to_string(store.getInt(keys::Crystals, 0)));
    if (furrow::ui::Text* t = rh->energy.get()) t->setText(std::to_string(store.getInt(keys::Energy, 0)) + "/50");
  }
}

void BattlePassGetReward::visitFields(furrow::FieldVisitor& v) {
  v.field("thisType", thisType);
  v.field("thisAmount", thisAmount);
  v.field("thisPaid", thisPaid);
  v.field("thisRewardLevel", thisRewardLevel);
  v.field("tick", tick);
}
