#pragma once

#include "platform/core/component.h"
#include "platform/core/field_visitor.h"

class InventoryScript;

/// The price plate of the next storage page. It stands on the page after the unlocked ones, and is
/// taken away once every page is unlocked. The plate is this entity's parent, and the inventory page is
/// three levels above the plate.
class InventoryPurchase : public furrow::Component {
  FURROW_COMPONENT(InventoryPurchase)
 public:
  /// Beyond this many unlocked pages there is none left to buy.
  static constexpr int kMostPages = 6;
  /// The unlocked pages follow the ones every farmhand has.
  static constexpr int kFreePages = 3;

  furrow::EntityRef parent;
  furrow::Ref<InventoryScript> inventoryScript;

  void onStart() override;
  void visitFields(furrow::FieldVisitor& v) override;
};
