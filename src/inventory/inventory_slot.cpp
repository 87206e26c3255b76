/*
 * Shows one item and hands it to the item panel when tapped. An equipment slot finds its own item
 * at creation, while other slots are left for other code to fill. The slide to the middle is
 * started by MoveToMiddle and carried out frame by frame in onUpdate.
 */
#include "inventory/inventory_slot.h"

#include <algorithm>
#include <string>

#include "inventory/inventory_script.h"
#include "equipment/item_database.h"
#include "inventory/item_particulars.h"
#include "platform/anim/animator.h"
#include "platform/core/engine.h"
#include "platform/core/entity.h"
#include "platform/ui/rect_transform.h"

void InventorySlot::onCreate() {
  if (!isEquipmentSlot || !ItemDatabase::Instance) return;
  // The first equipped record of this slot's type is taken, so the database must already be loaded
  // when the slot is created.
  for (const std::shared_ptr<Item>& it : ItemDatabase::Instance->itemsEquipped) {
    if (it->equipmentType != equipmentSlot) continue;
    item = it;
    if (furrow::ui::Image* b = itemBorder.get()) b->sprite = it->border;
    if (furrow::ui::Image* i = itemImage.get()) {
      i->setEnabled(true);
      i->sprite = it->sprite;
    }
    if (furrow::ui::Text* l = levelText.get()) l->setText("Lv " + std::to_string(it->level));
    break;
  }
}

void InventorySlot::ShowItemParticulars() {
  if (!item || item->name.empty()) return;
  if (furrow::Entity* info = equipmentInfo.get())
    if (furrow::Entity* parent = info->transform().parent())
      if (auto* anim = parent->getComponent<furrow::Animator>()) anim->setTrigger("item");
  ItemParticulars* panel = itemParticulars.get();
  if (!panel) return;
  // The item goes in before UpdateParticulars, which returns early without one. EquipItem and
  // UpgradeItem later reach the tapped slot through the panel's slot reference.
  panel->item = item;
  panel->slot = entity().ref();
  panel->UpdateParticulars();
  if (furrow::Entity* equip = panel->equipButton.get()) equip->setActive(!isEquipmentSlot);
  if (furrow::Entity* unequip = panel->unequipButton.get()) unequip->setActive(isEquipmentSlot);
}

void InventorySlot::MoveToMiddle() {
  auto* rect = entity().getComponent<furrow::ui::RectTransform>();
  if (!rect) return;
  // The start is read here, so a change of parent has to come before this call.
  startPosition = rect->anchoredPosition;
  t_ = 0.f;
  moving_ = true;
}

void InventorySlot::onUpdate() {
  if (!moving_) return;
  auto* rect = entity().getComponent<furrow::ui::RectTransform>();
  if (!rect) return;
  // Progress grows by 2 per second and is capped at 1, so the last step lands exactly on zero.
  // From (200, -100), t = 0.5 gives (100, -50).
  t_ = std::min(1.f, t_ + 2.f * engine().time().deltaTime());
  rect->setAnchoredPosition(startPosition + (furrow::Vec2(0.f) - startPosition) * t_);
  if (t_ >= 1.f) moving_ = false;
}

void InventorySlot::visitFields(furrow::FieldVisitor& v) {
  v.field("isEquipmentSlot", isEquipmentSlot);
  v.field("equipmentSlot", equipmentSlot);
  v.field("itemParticulars", itemParticulars);
  v.field("inventoryScript", inventoryScript);
  v.field("equipmentInfo", equipmentInfo);
  v.field("itemBorder", itemBorder);
  v.field("itemImage", itemImage);
  v.field("levelText", levelText);
}
