#include "progression/battle_pass_kill_counter.h"

#include <algorithm>
#include <limits>
#include <string>
#include <string_view>

#include "platform/core/engine.h"
#include "platform/storage/key_value_store.h"
#include "progression/battle_pass_reward_controller.h"
#include "shell/store_keys.h"

namespace {
/// The kills of the last run that no menu has banked yet.
constexpr std::string_view kRunKillsHeld = "RunKillsHeld";

int clampedAdd(int a, int b) {
  if (b > 0 && a > std::numeric_limits<int>::max() - b) return std::numeric_limits<int>::max();
  return a + b;
}
}  // namespace

void BattlePassKillCounter::HoldRunKills(furrow::KeyValueStore& store) {
  store.setInt(kRunKillsHeld, std::max(monstersKilled, 0));
}

void BattlePassKillCounter::BankKills(furrow::KeyValueStore& store) {
  // The held count and the one in memory belong to the same run: after a restart only the held one is
  // left, and a run left from the pause screen was never held.
  const int run = std::max({monstersKilled, store.getInt(kRunKillsHeld, 0), 0});
  {
    furrow::KeyValueStore::Transaction bank(store);
    const int killed = clampedAdd(std::max(store.getInt(keys::MonstersKilled, 0), 0), run);
    store.setInt(keys::MonstersKilled, killed);
    store.deleteKey(kRunKillsHeld);
    const int level = store.getInt(keys::BattlePassLevel, 0);
    if (killed >= kKillsPerLevel && level <= kMaxLevel - 1) {
      // One level a load; the kills beyond the hundred are dropped.
      store.setInt(keys::BattlePassLevel, level + 1);
      store.setInt(keys::MonstersKilled, 0);
    }
  }
  // Banked: a second menu load before the next run adds nothing.
  monstersKilled = 0;
}

void BattlePassKillCounter::onStart() {
  furrow::KeyValueStore& store = engine().store();
  BankKills(store);
  show(store);
  if (BattlePassRewardController* page = BattlePassRewardController::instance) page->CheckRewardInteractable();
}

void BattlePassKillCounter::show(furrow::KeyValueStore& store) {
  const int level = store.getInt(keys::BattlePassLevel, 0);
  const int killed = store.getInt(keys::MonstersKilled, 0);
  for (const auto* label : {&battlePassLevel, &battlePassMenuLevel})
    if (furrow::ui::Text* t = label->get()) t->setText(std::to_string(level));
  for (const auto* slider : {&battlePassSlider, &battlePassMenuSlider})
    if (MainMenuBarScript* bar = slider->get()) {
      bar->maxValue = float(kKillsPerLevel);
      bar->currentValue = float(std::clamp(killed, 0, kKillsPerLevel));
    }
  if (furrow::ui::Text* t = killMoreText.get()) t->setText("Kill " + std::to_string(kKillsPerLevel - killed) + " More");
}

void BattlePassKillCounter::visitFields(furrow::FieldVisitor& v) {
  v.field("battlePassSlider", battlePassSlider);
  v.field("battlePassMenuSlider", battlePassMenuSlider);
  v.field("battlePassLevel", battlePassLevel);
  v.field("battlePassMenuLevel", battlePassMenuLevel);
  v.field("killMoreText", killMoreText);
}
