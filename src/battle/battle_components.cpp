/*
 * Adds the floating number and the danger area to the registry passed in.
 */
#include "battle/battle_components.h"

#include "battle/danger_area.h"
#include "battle/value_text_script.h"
#include "platform/core/component_registry.h"

void registerBattleComponents(furrow::ComponentRegistry& registry) {
  registry.add<ValueTextScript>();
  registry.add<DangerArea>();
}
