#pragma once

#include <array>
#include <memory>
#include <string>

#include "equipment/item.h"
#include "platform/anim/animator.h"
#include "platform/core/component.h"
#include "platform/core/field_visitor.h"
#include "platform/ui/button.h"
#include "platform/ui/image.h"
#include "platform/ui/scroll_view.h"
#include "platform/ui/text.h"

class InventoryScript;
class InventorySlot;

/// The item panel of the inventory page: the tapped item's name, rarity, level, stats, description and
/// upgrade price, and the equip, unequip and upgrade buttons. It also keeps the page's power and health
/// totals and the pets shown in the menu in step with what is equipped. Every change saves both
/// inventory files as one change (ItemDatabase::SaveLists), with the harvest points an upgrade costs.
class ItemParticulars : public furrow::Component {
  FURROW_COMPONENT(ItemParticulars)
 public:
  static constexpr int kMaxLevel = 60;
  /// The loaded inventory page's panel (nullptr outside the menu); the panel's buttons reach it here.
  static inline ItemParticulars* current = nullptr;

  std::shared_ptr<Item> item;
  /// The slot entity that opened the panel.
  furrow::EntityRef slot;
  /// The pop-ups' animator: "hide" closes the panel.
  furrow::Ref<furrow::Animator> anim;
  furrow::Ref<furrow::ui::Text> nameText, rarityText, levelText, powerText, descriptionText, upgradeCostText;
  furrow::Ref<furrow::ui::Image> icon, border;
  furrow::Ref<furrow::ui::Text> inventoryPowerText, inventoryHealthText;
  furrow::EntityRef equipButton, unequipButton;
  furrow::EntityRef equipmentInfo;
  furrow::Ref<furrow::ui::Button> upgradeButton;
  furrow::Ref<InventoryScript> invScr;
  furrow::Ref<InventorySlot> weaponInventorySlot, armorInventorySlot, pet1InventorySlot, pet2InventorySlot;
  /// The empty slot's frame by equipment type.
  std::array<std::string, 4> equipmentDefaultSprite;
  /// The backdrop of the choice of the pet slot to replace.
  furrow::EntityRef slotBackground2;
  furrow::EntityRef bottomOptions;
  /// The pets shown in the menu: dog, cat, crow, each for pet slot 1 then 2.
  std::array<furrow::EntityRef, 6> menuPets;
  std::array<furrow::Ref<InventorySlot>, 2> slotScripts;
  furrow::Ref<furrow::ui::ScrollView> sRect;

  void UpdateParticulars();
  void EquipItem();
  void UnequipItem();
  /// The choice of the pet slot to replace: 1 replaces the pet in slot 1, anything else the one in slot 2.
  void PetSelectEquip(int pet1or2);
  void UpgradeItem();
  /// Replaces `item` by its upgraded copy.
  void UpdateItemVariables();
  int CalculateTotalPower();
  int CalculateTotalHealth();
  /// The price of the next upgrade of the item shown.
  int upgradeCost() const { return upgradeCost_; }
  /// True while the page waits for the choice of the pet slot to replace.
  bool choosingPetSlot() const;

  /// The upgraded copy of `item` (the level's increases of its kind and rarity).
  static std::shared_ptr<Item> Upgraded(const Item& item);
  /// (50 x rarity + 100) x level.
  static int UpgradePrice(const Item& item) { return (50 * item.rarity + 100) * item.level; }
  /// The stat lines of the panel.
  static std::string StatLines(const Item& item);

  void onCreate() override { current = this; }
  void onStart() override;
  void onDestroy() override;
  void visitFields(furrow::FieldVisitor& v) override;

  static void declareOperations(furrow::OperationList<ItemParticulars>& ops) {
    ops.add("EquipItem", &ItemParticulars::EquipItem);
    ops.add("UnequipItem", &ItemParticulars::UnequipItem);
    ops.add("PetSelectEquip", &ItemParticulars::PetSelectEquip);
    ops.add("UpgradeItem", &ItemParticulars::UpgradeItem);
  }

 private:
  void refreshTotals();
  void showInSlot(InventorySlot* target, const std::shared_ptr<Item>& record);
  void switchPetModels(int slotIndex, const std::string& kind);
  void hide();
  bool save();
  int upgradeCost_ = 0;
};

/// The item panel's buttons: the panel lives over every page, the panel's logic on the inventory page.
class ItemPanelButtons : public furrow::Component {
  FURROW_COMPONENT(ItemPanelButtons)
 public:
  void EquipItem();
  void UnequipItem();
  void UpgradeItem();
  /// Closes the panel through the pop-ups' animator.
  void Close();
  static void declareOperations(furrow::OperationList<ItemPanelButtons>& ops) {
    ops.add("Close", &ItemPanelButtons::Close);
    ops.add("EquipItem", &ItemPanelButtons::EquipItem);
    ops.add("UnequipItem", &ItemPanelButtons::UnequipItem);
    ops.add("UpgradeItem", &ItemPanelButtons::UpgradeItem);
  }
};
