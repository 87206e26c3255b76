/*
 * Registers seven component types with the registry it is given and keeps no state of its own; a
 * new type must be added here to be registered with them.
 */
#include "equipment/equipment_components.h"

#include "equipment/chest_opening_script.h"
#include "equipment/inventory_script.h"
#include "equipment/inventory_slot.h"
#include "equipment/item_particulars.h"
#include "equipment/shop_purchase.h"
#include "platform/core/component_registry.h"

void registerEquipmentComponents(furrow::ComponentRegistry& registry) {
  registry.add<InventoryScript>();
  registry.add<InventorySlot>();
  registry.add<ItemParticulars>();
  registry.add<ItemPanelButtons>();
  registry.add<ShopPurchase>();
  registry.add<ChestOpeningScript>();
  registry.add<ChestOpenAnim>();
}
