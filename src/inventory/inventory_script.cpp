/*
 * Builds the inventory grid by throwing away the old slots and creating one per owned item, in the
 * order DisplayOrder gives. onStart does this once, and other code reaches the page through invScr
 * to call UpdateSlots after the owned items change. Grid slots and equipment slots get the same
 * links to the item panel.
 */
#include "inventory/inventory_script.h"

#include <algorithm>
#include <string>

#include "inventory/inventory_slot.h"
#include "equipment/item_database.h"
#include "inventory/item_particulars.h"
#include "platform/core/engine.h"
#include "platform/core/entity.h"
#include "platform/ui/image.h"
#include "platform/ui/text.h"

namespace {
/// The grid's pitch and first slot, and the content's height for up to three rows.
constexpr float kPitch = 300.f;
constexpr float kFirstX = -600.f;
constexpr float kFirstY = 390.f;
constexpr float kContentHeight = 2960.f;
}  // namespace

// The content's position is taken here, before onStart resizes the content, so that onStart can
// put it back.
void InventoryScript::onCreate() {
  invScr = this;
  if (furrow::ui::RectTransform* c = inventoryContent.get()) originalAnchoredPosition = c->anchoredPosition;
}

// Clears the pointer only if it is still this page, so a page created later stays reachable.
void InventoryScript::onDestroy() {
  if (invScr == this) invScr = nullptr;
}

void InventoryScript::onStart() {
  for (const furrow::EntityRef& e : equipmentSlots)
    if (furrow::Entity* slot = e.get())
      if (auto* s = slot->getComponent<InventorySlot>()) {
        s->itemParticulars = itemParticulars;
        s->inventoryScript = furrow::Ref<InventoryScript>(this);
        s->equipmentInfo = equipmentInfo;
      }
  UpdateSlots();
  if (furrow::ui::RectTransform* c = inventoryContent.get()) c->setAnchoredPosition(originalAnchoredPosition);
}

// Sorts each rarity by itself, walking the rarity values downwards. The sort is stable, so items
// of equal level keep their owned order. Rare Lv 2, SSR Lv 1, Rare Lv 5 becomes SSR Lv 1, Rare Lv
// 5, Rare Lv 2.
ItemList InventoryScript::DisplayOrder(const ItemList& owned) {
  ItemList order;
  for (int rarity = Item::kSSR; rarity >= Item::kNormal; --rarity) {
    ItemList group = ItemDatabase::GetItems(owned, rarity);
    std::stable_sort(group.begin(), group.end(), [](const auto& a, const auto& b) { return a->level > b->level; });
    order.insert(order.end(), group.begin(), group.end());
  }
  return order;
}

void InventoryScript::UpdateSlots() {
  furrow::Engine& e = engine();
  // The search covers the whole engine, so the tag "Slot" must stay reserved for grid slots. Slots
  // already waiting to be destroyed are passed over.
  for (furrow::Entity* old : e.findAllWithTag("Slot"))
    if (!old->isDestroyPending()) e.destroy(old);
  const ItemList order = ItemDatabase::Instance ? DisplayOrder(ItemDatabase::Instance->itemsOwned) : ItemList{};
  furrow::Entity* holder = slotHolder.get();
  const furrow::Template* prefab = inventorySlotGameObject.resolved;
  const int n = int(order.size());
  // Rounds up: 11 items give (11 + 4) / 5 = 3 rows.
  const int rows = (n + kColumns - 1) / kColumns;
  for (int k = 0; k < n && holder && prefab; ++k) {
    furrow::Entity* created = e.instantiate(*prefab, holder);
    auto* slot = created ? created->getComponent<InventorySlot>() : nullptr;
    if (!slot) continue;
    // Item 7 lands in row 1, column 2, at x = 600 - 600 = 0 and y = 390 - 300 = 90.
    const int i = k / kColumns, j = k % kColumns;
    if (auto* rect = created->getComponent<furrow::ui::RectTransform>())
      rect->setAnchoredPosition(furrow::Vec2(kPitch * float(j) + kFirstX, kFirstY - kPitch * float(i)));
    const std::shared_ptr<Item>& item = order[std::size_t(k)];
    if (furrow::ui::Image* b = slot->itemBorder.get()) b->sprite = item->border;
    if (furrow::ui::Image* p = slot->itemImage.get()) p->sprite = item->sprite;
    if (furrow::ui::Text* l = slot->levelText.get()) l->setText("Lv " + std::to_string(item->level));
    slot->itemParticulars = itemParticulars;
    slot->inventoryScript = furrow::Ref<InventoryScript>(this);
    slot->equipmentInfo = equipmentInfo;
    slot->item = item;
  }
  if (furrow::ui::RectTransform* c = inventoryContent.get()) {
    float height = kContentHeight;
    // Three rows of 300 fit the base height, hence the 900. Four rows give 2960 + 1200 - 900 =
    // 3260, and each further row adds 300.
    if (rows >= 4) height += kPitch * float(rows) - 900.f;
    c->setSizeDelta(furrow::Vec2(0.f, height));
  }
}

// originalAnchoredPosition is not visited, as onCreate reads it from the content.
void InventoryScript::visitFields(furrow::FieldVisitor& v) {
  v.field("sRect", sRect);
  v.field("inventorySlotGameObject", inventorySlotGameObject);
  v.field("itemParticulars", itemParticulars);
  v.field("equipmentInfo", equipmentInfo);
  v.field("equipmentSlots", equipmentSlots);
  v.field("inventoryContent", inventoryContent);
  v.field("slotHolder", slotHolder);
  v.field("group", group);
  v.field("pagesUnlocked", pagesUnlocked);
  v.field("inventoryBackground", inventoryBackground);
  v.field("dotHolder", dotHolder);
  v.field("groupPrefab", groupPrefab);
  v.field("purchaseGameObject", purchaseGameObject);
  v.field("slotPurchaseCost", slotPurchaseCost);
}
