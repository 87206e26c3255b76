/*
 * Adds the shop's two component types to the registry the caller passes in.
 */
#include "store/store_components.h"

#include "platform/core/component_registry.h"
#include "store/purchaser.h"
#include "store/shop_script.h"

void registerStoreComponents(furrow::ComponentRegistry& registry) {
  registry.add<Purchaser>();
  registry.add<ShopScript>();
}
