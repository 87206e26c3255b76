/*
 * Puts the price plate on the next storage page when it starts. It climbs from its own entity to
 * the page with InventoryScript, then either destroys the plate or moves it under an entry of that
 * script's group. If the page or the entry is missing, it logs a warning and leaves the plate in
 * place.
 */
#include "inventory/inventory_purchase.h"

#include <string>

#include "inventory/inventory_script.h"
#include "platform/core/engine.h"
#include "platform/core/entity.h"
#include "platform/ui/rect_transform.h"

void InventoryPurchase::onStart() {
  furrow::Entity* plate = entity().transform().parent();
  parent = plate ? plate->ref() : furrow::EntityRef();
  furrow::Entity* page = plate;
  for (int up = 0; up < 3 && page; ++up) page = page->transform().parent();
  InventoryScript* script = page ? page->getComponent<InventoryScript>() : nullptr;
  inventoryScript = furrow::Ref<InventoryScript>(script);
  if (!plate || !script) {
    engine().log().warning("InventoryPurchase on '" + entity().path() + "': no inventory page three levels above its plate");
    return;
  }
  // Six unlocked pages still leave a plate, at index 9; from seven on it is removed.
  if (script->pagesUnlocked > kMostPages) {
    engine().destroy(plate);
    return;
  }
  // With 2 pages unlocked the index is 5: 0 to 2 are free, 3 and 4 unlocked.
  const std::size_t index = std::size_t(script->pagesUnlocked + kFreePages);
  furrow::Entity* target = index < script->group.size() ? script->group[index].get() : nullptr;
  if (!target) {
    engine().log().warning("InventoryPurchase on '" + entity().path() + "': the inventory has no page " +
                           std::to_string(index) + " for the price plate");
    return;
  }
  plate->transform().setParent(target, false);
  if (auto* rect = plate->getComponent<furrow::ui::RectTransform>()) rect->setAnchoredPosition(furrow::Vec2(0.f));
}

void InventoryPurchase::visitFields(furrow::FieldVisitor& v) {
  v.state("parent", parent);
  v.state("inventoryScript", inventoryScript);
}
