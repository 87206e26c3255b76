#include "progression/progression_components.h"

#include "platform/core/component_registry.h"
#include "progression/ability_button_script.h"
#include "progression/ability_tracker.h"
#include "progression/energy_refill.h"
#include "progression/open_level.h"
#include "progression/purchase_energy.h"

void registerProgressionComponents(furrow::ComponentRegistry& registry) {
  registry.add<EnergyRefill>();
  registry.add<PurchaseEnergy>();
  registry.add<OpenLevel>();
  registry.add<AbilityTracker>();
  registry.add<AbilityButtonScript>();
}
