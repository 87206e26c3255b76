#pragma once

#include <memory>

#include "equipment/item.h"
#include "platform/core/component.h"
#include "platform/core/field_visitor.h"
#include "platform/ui/image.h"
#include "platform/ui/text.h"

class InventoryScript;
class ItemParticulars;

/// One item slot of the inventory page: a slot of the grid of owned items, or one of the four equipment
/// slots (weapon, armor, pet 1, pet 2). A tap opens the item panel for its item.
class InventorySlot : public furrow::Component {
  FURROW_COMPONENT(InventorySlot)
 public:
  bool isEquipmentSlot = false;
  /// For an equipment slot: the equipment type it holds (0 weapon, 1 armor, 2 pet 1, 3 pet 2).
  int equipmentSlot = 0;
  furrow::Ref<ItemParticulars> itemParticulars;
  furrow::Ref<InventoryScript> inventoryScript;
  /// The item panel's entity; its parent carries the pop-ups' animator.
  furrow::EntityRef equipmentInfo;
  /// The item shown; none for an empty equipment slot.
  std::shared_ptr<Item> item;
  furrow::Ref<furrow::ui::Image> itemBorder;
  furrow::Ref<furrow::ui::Image> itemImage;
  furrow::Ref<furrow::ui::Text> levelText;

  /// The slot's button: opens the item panel (nothing for an empty slot).
  void ShowItemParticulars();
  /// Slides the slot to the middle of its parent in half a second.
  void MoveToMiddle();
  bool moving() const { return moving_; }

  void onCreate() override;
  void onUpdate() override;
  void visitFields(furrow::FieldVisitor& v) override;

  static void declareOperations(furrow::OperationList<InventorySlot>& ops) {
    ops.add("ShowItemParticulars", &InventorySlot::ShowItemParticulars);
    ops.add("MoveToMiddle", &InventorySlot::MoveToMiddle);
  }

 private:
  bool moving_ = false;
  float t_ = 0.f;
  furrow::Vec2 startPosition{0.f};
};
