#pragma once

#include <vector>

#include "equipment/item.h"
#include "platform/core/component.h"
#include "platform/core/field_visitor.h"
#include "platform/core/template_ref.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/scroll_view.h"

class ItemParticulars;

/// The inventory page's grid of owned items that are not equipped: SSR first, then Super Rare, Rare and
/// Normal, each from the highest level down, five to a row. A tap on a slot opens the item panel. Below
/// the grid stand the storage pages (InventoryScroll) with the locked page's price (InventoryPurchase).
class InventoryScript : public furrow::Component {
  FURROW_COMPONENT(InventoryScript)
 public:
  static constexpr int kColumns = 5;
  /// The loaded inventory page (nullptr outside the menu).
  static inline InventoryScript* invScr = nullptr;

  furrow::Ref<furrow::ui::ScrollView> sRect;
  /// The grid slot; its root carries InventorySlot and the tag "Slot".
  furrow::TemplateRef inventorySlotGameObject;
  furrow::Ref<ItemParticulars> itemParticulars;
  furrow::EntityRef equipmentInfo;
  /// The four equipment slots; they are handed the item panel as the grid slots are.
  std::vector<furrow::EntityRef> equipmentSlots;
  furrow::Ref<furrow::ui::RectTransform> inventoryContent;
  furrow::EntityRef slotHolder;
  /// The storage pages, left to right: the first three every farmhand has, then the unlocked ones,
  /// then the one whose price plate is shown.
  std::vector<furrow::EntityRef> group;
  /// How many storage pages beyond the first three are unlocked; set on the page, nothing changes it.
  int pagesUnlocked = 0;
  /// The storage pager, its dots, a page's template and the price of the locked page, named on the page
  /// beside the pager's own references; nothing reads them.
  furrow::EntityRef inventoryBackground;
  furrow::EntityRef dotHolder;
  furrow::TemplateRef groupPrefab;
  furrow::EntityRef purchaseGameObject;
  /// The crystals the next storage page costs, as its price plate shows.
  int slotPurchaseCost = 100;

  /// Rebuilds the grid from the owned items.
  void UpdateSlots();
  /// The owned items in the order the grid shows them.
  static ItemList DisplayOrder(const ItemList& owned);

  void onCreate() override;
  void onStart() override;
  void onDestroy() override;
  void visitFields(furrow::FieldVisitor& v) override;

 private:
  furrow::Vec2 originalAnchoredPosition{0.f};
};
