/*
 * Adds nine component types to the given registry, from the inventory page and its slots to the
 * shop purchase and both chest components. A new inventory component needs its header included
 * here and its own add line below.
 */
#include "inventory/inventory_components.h"

#include "inventory/chest_opening_script.h"
#include "inventory/inventory_purchase.h"
#include "inventory/inventory_script.h"
#include "inventory/inventory_scroll.h"
#include "inventory/inventory_slot.h"
#include "inventory/item_particulars.h"
#include "inventory/shop_purchase.h"
#include "platform/core/component_registry.h"

void registerInventoryComponents(furrow::ComponentRegistry& registry) {
  registry.add<InventoryScript>();
  registry.add<InventorySlot>();
  registry.add<InventoryScroll>();
  registry.add<InventoryPurchase>();
  registry.add<ItemParticulars>();
  registry.add<ItemPanelButtons>();
  registry.add<ShopPurchase>();
  registry.add<ChestOpeningScript>();
  registry.add<ChestOpenAnim>();
}
