#include "equipment/equipment_components.h"

#include "equipment/item_database.h"
#include "platform/core/component_registry.h"

void registerEquipmentComponents(furrow::ComponentRegistry& registry) {
  registry.add<ItemDatabase>();
}
