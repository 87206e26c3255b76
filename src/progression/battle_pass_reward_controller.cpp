/*
 * Unlocks and marks the battle pass rewards from what the store holds. CheckRewardInteractable
 * reads the pass level and the collected flags, then switches on buttons and adds ticks; it runs
 * at start and again when the page is re-enabled. ResetCollected writes the same keys back to
 * zero.
 */
#include "progression/battle_pass_reward_controller.h"

#include <string>

#include "platform/core/engine.h"
#include "platform/core/entity.h"
#include "platform/storage/key_value_store.h"
#include "platform/ui/button.h"
#include "shell/store_keys.h"

namespace {
void enable(furrow::Entity* button) {
  if (auto* b = button ? button->getComponent<furrow::ui::Button>() : nullptr) b->setInteractable(true);
}
}  // namespace

// Publishing the instance first also opens the check in onEnable, which skips the refresh until
// this has run.
void BattlePassRewardController::onStart() {
  instance = this;
  CheckRewardInteractable();
}

void BattlePassRewardController::onEnable() {
  if (instance == this) CheckRewardInteractable();
}

void BattlePassRewardController::onDestroy() {
  if (instance == this) instance = nullptr;
}

void BattlePassRewardController::AddTick(furrow::Engine& engine, const furrow::TemplateRef& tick,
                                         furrow::Entity& parent) {
  // Refreshes do not pile ticks on ticks.
  if (!tick || parent.transform().find("Tick")) return;
  if (furrow::Entity* mark = engine.instantiate(tick, &parent)) {
    // The name is what the lookup above searches for; without it each refresh would add another
    // tick.
    mark->setName("Tick");
    mark->setActive(true);
  }
}

void BattlePassRewardController::CheckRewardInteractable() {
  furrow::KeyValueStore& store = engine().store();
  battlePassLevel = store.getInt(keys::BattlePassLevel, 0);
  // Stops at the shorter of the list and the level: at level 3, entries 0 to 2 are handled, under
  // the store keys for 1 to 3.
  for (std::size_t i = 0; i < rewards.size() && int(i) < battlePassLevel; ++i) {
    furrow::Entity* entry = rewards[i].get();
    if (!entry) continue;
    const int n = int(i) + 1;
    furrow::Entity* normal = entry->transform().find("Normal");
    furrow::Entity* paid = entry->transform().find("Paid");
    const bool normalTaken = store.getInt(keys::normalRewardCollected(n), 0) == 1;
    const bool paidTaken = store.getInt(keys::paidRewardCollected(n), 0) == 1;
    // Buttons are only switched on here, so locked and collected ones have to start out
    // non-interactable.
    if (!normalTaken) enable(normal);
    if (!paidTaken) enable(paid);
    if (normalTaken && normal) AddTick(engine(), tick, *normal);
    if (paidTaken && paid) AddTick(engine(), tick, *paid);
  }
}

void BattlePassRewardController::ResetCollected() {
  furrow::KeyValueStore& store = engine().store();
  // One transaction keeps the collected flags and the level changing together.
  furrow::KeyValueStore::Transaction reset(store);
  for (std::size_t n = 1; n <= rewards.size(); ++n) {
    store.setInt(keys::normalRewardCollected(int(n)), 0);
    store.setInt(keys::paidRewardCollected(int(n)), 0);
  }
  store.setInt(keys::BattlePassLevel, 0);
}

void BattlePassRewardController::visitFields(furrow::FieldVisitor& v) {
  v.field("rewards", rewards);
  v.field("tick", tick);
  v.state("battlePassLevel", battlePassLevel);
}
