/*
 * Hands the progression's component classes to the engine's registry, one call per class, and
 * keeps no state of its own.
 */
#include "progression/progression_components.h"

#include "platform/core/component_registry.h"
#include "progression/ability_button_script.h"
#include "progression/ability_tracker.h"
#include "progression/achievement_script.h"
#include "progression/battle_pass_get_reward.h"
#include "progression/battle_pass_kill_counter.h"
#include "progression/battle_pass_reward_controller.h"
#include "progression/currency_addition.h"
#include "progression/energy_refill.h"
#include "progression/insufficient_resources.h"
#include "progression/open_level.h"
#include "progression/purchase_energy.h"
#include "progression/resource_holder.h"

// The class is passed as a template argument, so its header has to be included above; the forward
// declaration in this function's own header covers the registry alone.
void registerProgressionComponents(furrow::ComponentRegistry& registry) {
  registry.add<ResourceHolder>();
  registry.add<InsufficientResources>();
  registry.add<CurrencyAddition>();
  registry.add<EnergyRefill>();
  registry.add<PurchaseEnergy>();
  registry.add<OpenLevel>();
  registry.add<AbilityTracker>();
  registry.add<AbilityButtonScript>();
  registry.add<BattlePassKillCounter>();
  registry.add<BattlePassRewardController>();
  registry.add<BattlePassGetReward>();
  registry.add<AchievementScript>();
}
