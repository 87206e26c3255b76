/*
 * Carries out equipping, unequipping and upgrading for the item a slot has handed over. A change
 * moves records between the owned and equipped lists of ItemDatabase, saves, and then brings the
 * slot, the totals and the item grid up to date. Records are matched by pointer, so the panel, the
 * slots and the lists have to share the same Item object. Equipping a pet while both pet slots are
 * full takes two steps: EquipItem opens the choice and keeps the item, and PetSelectEquip finishes
 * the swap.
 */
#include "inventory/item_particulars.h"

#include <algorithm>
#include <cmath>

#include "inventory/inventory_script.h"
#include "inventory/inventory_slot.h"
#include "equipment/item_database.h"
#include "platform/core/engine.h"
#include "platform/core/entity.h"
#include "progression/insufficient_resources.h"
#include "shell/player_attributes.h"
#include "store/currency.h"

namespace {

// Gives a pointer to the live list, so edits through it are what the next save writes. It is null
// without a database, which callers check before changing anything.
ItemList* lists(bool equipped) {
  ItemDatabase* db = ItemDatabase::Instance;
  if (!db) return nullptr;
  return equipped ? &db->itemsEquipped : &db->itemsOwned;
}

/// Removes the first entry that is `record` itself.
void removeFirst(ItemList& list, const std::shared_ptr<Item>& record) {
  // Pointers are compared, not contents: a second item with the same name and stats is left alone.
  // A record that is not in the list changes nothing.
  auto it = std::find(list.begin(), list.end(), record);
  if (it != list.end()) list.erase(it);
}

/// The menu pet of a kind: 0 the dog, 1 the cat, 2 the crow (and any other name).
int petKindIndex(const std::string& name) {
  if (name == "American Shepherd Dog") return 0;
  if (name == "Calico Cat") return 1;
  return 2;
}

// In the default rounding mode a tie goes to the even number: 2.5 becomes 2 and 3.5 becomes 4.
int roundHalfEven(float value) {
  return int(std::nearbyint(value));
}

std::string line(const char* caption, int value) {
  return std::string(caption) + std::to_string(value);
}

}  // namespace

void ItemParticulars::onStart() {
  refreshTotals();
  for (int i = 0; i < 2; ++i) {
    const InventorySlot* s = slotScripts[std::size_t(i)].get();
    if (!s || !s->item || !Item::IsPetKind(s->item->name)) continue;
    // The models are stored in pairs by kind, so the cat in pet slot 2 is entry 1 * 2 + 1 = 3.
    if (furrow::Entity* model = menuPets[std::size_t(petKindIndex(s->item->name) * 2 + i)].get()) model->setActive(true);
  }
}

void ItemParticulars::onDestroy() {
  // Another panel may have set itself as current before this one is destroyed; its pointer must
  // not be cleared.
  if (current == this) current = nullptr;
}

// The base of 50 plus the power of the equipped items is stored in the profile without the
// multiplier; only the returned value includes it. Items adding 30 and 20 store 100, and a
// multiplier of 1.5 returns 150. A pet's own power is not part of the sum.
int ItemParticulars::CalculateTotalPower() {
  int sum = 50;
  if (ItemDatabase* db = ItemDatabase::Instance)
    for (const auto& it : db->itemsEquipped) sum += it->power;
  PlayerAttributes* pa = PlayerAttributes::pa;
  if (!pa) return sum;
  pa->power = sum;
  return roundHalfEven(pa->powerUpMultiplier * float(sum));
}

int ItemParticulars::CalculateTotalHealth() {
  // One sum of health for the page and the run: the profile's.
  if (PlayerAttributes* pa = PlayerAttributes::pa) return pa->CalculateTotalHealth();
  // Without a profile the total is a base of 150 plus the health of the equipped items.
  int sum = 150;
  if (ItemDatabase* db = ItemDatabase::Instance)
    for (const auto& it : db->itemsEquipped) sum += it->health;
  return sum;
}

// Call this after the equipped list has changed. Setting the power text also stores the new sum in
// the profile, through CalculateTotalPower.
void ItemParticulars::refreshTotals() {
  if (furrow::ui::Text* t = inventoryPowerText.get()) t->setText(line("Power ", CalculateTotalPower()));
  if (furrow::ui::Text* t = inventoryHealthText.get()) t->setText(line("Health ", CalculateTotalHealth()));
}

std::string ItemParticulars::StatLines(const Item& it) {
  std::string text;
  // A zero stat adds no line. Each caption brings its own line break, so a weapon with power 12,
  // health 0 and pet power 4 reads "Power +12", then "Pets Power +4", with no gap.
  auto extra = [&](const char* caption, int value) {
    if (value > 0) text += line(caption, value);
  };
  if (it.equipmentType == Item::kWeapon) {
    text = line("Power +", it.power);
    extra("\nHealth +", it.health);
    extra("\nPets Power +", it.petPower);
  } else if (it.equipmentType == Item::kShield) {
    text = line("Health +", it.health);
    extra("\nPower +", it.power);
    extra("\nPets Power +", it.petPower);
  } else {
    text = line("Own Power +", it.petPower);
    extra("\nPower +", it.power);
    extra("\nHealth +", it.health);
  }
  return text;
}

void ItemParticulars::UpdateParticulars() {
  if (!item) return;
  const Item& it = *item;
  if (furrow::ui::Text* t = nameText.get()) t->setText(it.name);
  if (furrow::ui::Text* t = rarityText.get()) {
    // The clamp keeps the argument within 0 to 3 even for a rarity outside that range, which is
    // then shown as "SSR".
    const std::string_view rarity = Item::RarityText(std::clamp(it.rarity, 0, 3));
    t->setText(it.rarity >= 0 && it.rarity <= 2 ? std::string(rarity) : std::string("SSR"));
  }
  if (furrow::ui::Text* t = levelText.get()) t->setText("Level: " + std::to_string(it.level) + "/60");
  if (furrow::ui::Text* t = powerText.get()) t->setText(StatLines(it));
  if (furrow::ui::Text* t = descriptionText.get()) t->setText(it.description);
  if (furrow::ui::Image* i = icon.get()) i->sprite = it.sprite;
  if (furrow::ui::Image* b = border.get()) b->sprite = it.border;
  // The price is kept because UpgradeItem charges this stored value. Rarity 1 at level 5 costs (50
  // + 100) * 5 = 750.
  upgradeCost_ = UpgradePrice(it);
  if (furrow::ui::Text* t = upgradeCostText.get())
    t->setText(it.level >= kMaxLevel ? std::string("Max") : "x" + std::to_string(upgradeCost_));
  if (furrow::ui::Button* b = upgradeButton.get()) b->setInteractable(it.level < kMaxLevel);
}

bool ItemParticulars::save() {
  ItemDatabase* db = ItemDatabase::Instance;
  return db && db->SaveLists();
}

void ItemParticulars::hide() {
  if (furrow::Animator* a = anim.get()) a->setTrigger("hide");
}

// A missing target is skipped, but the record must not be null. The image is switched on again
// because UnequipItem disables it.
void ItemParticulars::showInSlot(InventorySlot* target, const std::shared_ptr<Item>& record) {
  if (!target) return;
  target->item = record;
  if (furrow::ui::Image* b = target->itemBorder.get()) b->sprite = record->border;
  if (furrow::ui::Image* i = target->itemImage.get()) {
    i->entity().setActive(true);
    i->setEnabled(true);
    i->sprite = record->sprite;
  }
  if (furrow::ui::Text* l = target->levelText.get()) l->setText("LVL " + std::to_string(record->level));
}

// Only the models of the given pet slot are touched: slot index 1 covers entries 1, 3 and 5, and a
// crow leaves 5 visible.
void ItemParticulars::switchPetModels(int slotIndex, const std::string& kind) {
  const int shown = petKindIndex(kind);
  for (int k = 0; k < 3; ++k)
    if (furrow::Entity* model = menuPets[std::size_t(k * 2 + slotIndex)].get()) model->setActive(k == shown);
}

// The backdrop's active flag is the only record of a pending choice: EquipItem turns it on and
// PetSelectEquip turns it off.
bool ItemParticulars::choosingPetSlot() const {
  const furrow::Entity* bg = slotBackground2.get();
  return bg && bg->activeSelf();
}

void ItemParticulars::EquipItem() {
  ItemList* owned = lists(false);
  ItemList* equipped = lists(true);
  if (!item || !owned || !equipped) return;
  std::shared_ptr<Item> sameType;
  bool pet1Taken = false, pet2Taken = false;
  // The lists are only read here, so the path that waits for a pet choice can still return with
  // nothing moved.
  for (const auto& it : *equipped) {
    if (it->equipmentType == item->equipmentType) sameType = it;
    pet1Taken = pet1Taken || it->equipmentType == Item::kPet;
    pet2Taken = pet2Taken || it->equipmentType == Item::kSecondPet;
  }
  InventorySlot* target = nullptr;
  std::shared_ptr<Item> record = item;
  if (item->equipmentType == Item::kWeapon || item->equipmentType == Item::kShield) {
    target = (item->equipmentType == Item::kWeapon ? weaponInventorySlot : armorInventorySlot).get();
    // The new item goes in, the old one of its type goes back to the owned list, and only then are
    // both lists saved, so the save holds the finished swap.
    equipped->push_back(item);
    if (sameType) {
      removeFirst(*equipped, sameType);
      owned->push_back(sameType);
    }
    removeFirst(*owned, item);
    save();
  } else if (item->equipmentType == Item::kPet) {
    if (pet1Taken && pet2Taken) {
      // Both pet slots are taken: the tapped slot comes to the middle and the player picks the one to replace.
      if (furrow::ui::ScrollView* s = sRect.get()) {
        s->setVerticalNormalizedPosition(1.f);
        // Scrolling stays off while the choice is open; PetSelectEquip turns it on again.
        s->setEnabled(false);
      }
      furrow::Entity* tapped = slot.get();
      if (furrow::Entity* bg = slotBackground2.get()) {
        bg->setActive(true);
        if (tapped) tapped->transform().setParent(bg, false);
      }
      if (tapped) {
        // The slot already has its new parent here, so the slide starts from its position under
        // the backdrop.
        if (auto* s = tapped->getComponent<InventorySlot>()) s->MoveToMiddle();
        if (auto* b = tapped->getComponent<furrow::ui::Button>()) b->setInteractable(false);
      }
      hide();
      // The item stays set on purpose: PetSelectEquip needs it and does nothing without it.
      return;
    }
    removeFirst(*owned, item);
    int slotIndex = 0;
    // Pet slot 1 is filled first, even when slot 2 already holds a pet.
    if (!pet1Taken) {
      target = pet1InventorySlot.get();
    } else {
      target = pet2InventorySlot.get();
      // The type decides which slot a record belongs to, so the second pet needs its own type. It
      // is set on a copy, and the record the tapped slot still holds keeps its type.
      record = std::make_shared<Item>(*item);
      record->equipmentType = Item::kSecondPet;
      slotIndex = 1;
    }
    switchPetModels(slotIndex, record->name);
    equipped->push_back(record);
    save();
  } else {
    hide();
    return;
  }
  showInSlot(target, record);
  refreshTotals();
  // With the item cleared, a second press of a panel button finds nothing to act on.
  item = nullptr;
  if (InventoryScript* inv = invScr.get()) inv->UpdateSlots();
  hide();
}

void ItemParticulars::PetSelectEquip(int pet1or2) {
  ItemList* owned = lists(false);
  ItemList* equipped = lists(true);
  if (!item || !owned || !equipped) return;
  // The record leaves the owned list by its original pointer; the copy made below for slot 2 would
  // not be found there.
  removeFirst(*owned, item);
  if (furrow::ui::ScrollView* s = sRect.get()) s->setEnabled(true);
  const int type = pet1or2 == 1 ? Item::kPet : Item::kSecondPet;
  std::shared_ptr<Item> old;
  for (const auto& it : *equipped)
    if (it->equipmentType == type) {
      old = it;
      break;
    }
  if (old) removeFirst(*equipped, old);
  // Owned pets carry the first pet type. Left as a second pet, the record would fall into
  // EquipItem's last branch, which only hides the panel.
  if (old) old->equipmentType = Item::kPet;
  std::shared_ptr<Item> record = item;
  InventorySlot* target = pet1InventorySlot.get();
  if (pet1or2 != 1) {
    record = std::make_shared<Item>(*item);
    record->equipmentType = Item::kSecondPet;
    target = pet2InventorySlot.get();
  }
  switchPetModels(pet1or2 == 1 ? 0 : 1, record->name);
  equipped->push_back(record);
  if (old) owned->push_back(old);
  // One save covers both the pet that comes in and the one that goes back.
  save();
  showInSlot(target, record);
  refreshTotals();
  item = nullptr;
  if (InventoryScript* inv = invScr.get()) inv->UpdateSlots();
  if (furrow::Entity* b = bottomOptions.get()) b->setActive(true);
  // Hiding the backdrop ends the choice, so choosingPetSlot turns false. The panel itself was
  // already hidden by EquipItem.
  if (furrow::Entity* bg = slotBackground2.get()) bg->setActive(false);
}

void ItemParticulars::UnequipItem() {
  ItemList* owned = lists(false);
  ItemList* equipped = lists(true);
  if (!item || !owned || !equipped) return;
  const std::array<InventorySlot*, 4> slots = {weaponInventorySlot.get(), armorInventorySlot.get(),
                                               pet1InventorySlot.get(), pet2InventorySlot.get()};
  // The slot is looked up before the type changes below. Afterwards a pet from slot 2 would carry
  // type 2 and empty slot 1 instead.
  InventorySlot* target = item->equipmentType >= 0 && item->equipmentType < 4 ? slots[std::size_t(item->equipmentType)] : nullptr;
  if (item->equipmentType == Item::kSecondPet) item->equipmentType = Item::kPet;
  owned->push_back(item);
  // The match is by pointer, so the changed type does not matter here.
  removeFirst(*equipped, item);
  save();
  if (target) {
    // A slot without an item ignores taps, so the panel cannot be opened for a record that has
    // left the equipped list.
    target->item = nullptr;
    if (furrow::ui::Image* b = target->itemBorder.get())
      b->sprite = equipmentDefaultSprite[std::size_t(std::clamp(item->equipmentType, 0, 3))];
    if (furrow::ui::Image* i = target->itemImage.get()) i->setEnabled(false);
    if (furrow::ui::Text* l = target->levelText.get()) l->setText("");
  }
  refreshTotals();
  item = nullptr;
  if (InventoryScript* inv = invScr.get()) inv->UpdateSlots();
  hide();
}

// Increases depend on the level before the upgrade, so going from 9 to 10 still uses the lower
// step. The source record is not changed, and the caller has to swap the result into the list and
// the slot.
std::shared_ptr<Item> ItemParticulars::Upgraded(const Item& it) {
  const int r = std::clamp(it.rarity, 0, 3);
  const int level = it.level;
  int power = it.power, health = it.health, petPower = it.petPower;
  if (it.equipmentType == Item::kWeapon) {
    // A weapon of rarity 1 at level 25 is in tier 2: power gains 7 + 1 + 2 = 10, health 7 and pet
    // power 6. Health or pet power at zero stays zero.
    const int tier = std::clamp(level / 10, 0, 5);
    power += 7 + r + tier;
    if (health > 0) health += tier + 5;
    if (petPower > 0) petPower += 2 * tier + 2;
  } else if (it.equipmentType == Item::kShield) {
    // At rarity 2 the base is 12: health gains 12, or 14 from level 10, and a power above zero
    // gains 6.
    const int base = 8 + 2 * r;
    health += level >= 10 ? base + 2 : base;
    if (power > 0) power += base / 2;
    if (petPower > 0) petPower += level >= 10 ? 7 : 5;
  } else {
    // At rarity 3 the base is 12: own power gains 12, or 13 from level 10, and a health above zero
    // gains 8. Power grows only from level 10, and only if the pet has some.
    const int base = 9 + r;
    petPower += level >= 10 ? base + 1 : base;
    if (power > 0 && level >= 10) power += 3;
    if (health > 0) health += base - 4;
  }
  return std::make_shared<Item>(it.name, it.rarity, level + 1, power, health, petPower, it.firerate, it.description,
                                it.equipmentType);
}

void ItemParticulars::UpdateItemVariables() {
  if (item) item = Upgraded(*item);
}

void ItemParticulars::UpgradeItem() {
  PlayerAttributes* pa = PlayerAttributes::pa;
  if (!item || !pa || item->level >= kMaxLevel) return;
  // Having exactly the price is enough. The warning's flag is false for harvest points;
  // ShopPurchase passes true for crystals.
  if (pa->harvestPoints < upgradeCost_) {
    if (InsufficientResources* ir = InsufficientResources::ir) ir->InsufficientWarning(false);
    return;
  }
  furrow::Entity* tapped = slot.get();
  InventorySlot* tappedSlot = tapped ? tapped->getComponent<InventorySlot>() : nullptr;
  const bool fromEquipment = tappedSlot && tappedSlot->isEquipmentSlot;
  // The tapped slot tells which list holds the record. Without one, the owned list is used.
  ItemList* list = lists(fromEquipment);
  if (!list) return;
  // This must come before UpdateItemVariables, which points the panel at a new record; the old one
  // could then no longer be found. The upgraded record goes to the end of the list.
  removeFirst(*list, item);
  UpdateItemVariables();
  list->push_back(item);
  if (tappedSlot) {
    // The slot needs the new record too, or its next tap would open the old one, which is in
    // neither list any more.
    tappedSlot->item = item;
    if (furrow::ui::Text* l = tappedSlot->levelText.get())
      l->setText((fromEquipment ? "LVL " : "Lv ") + std::to_string(item->level));
  }
  // The price and the new level are written as one change.
  const int price = upgradeCost_;
  if (ItemDatabase* db = ItemDatabase::Instance)
    db->SaveLists([&] { SpendCurrency(engine(), Currency::HarvestPoints, price); });
  refreshTotals();
  upgradeCost_ = UpgradePrice(*item);
  // Shows the raised stats and the next price: rarity 1 going from level 5 to 6 moves from 750 to
  // 900. At level 60 the button is switched off.
  UpdateParticulars();
}

void ItemParticulars::visitFields(furrow::FieldVisitor& v) {
  v.field("anim", anim);
  v.field("nameText", nameText);
  v.field("rarityText", rarityText);
  v.field("levelText", levelText);
  v.field("powerText", powerText);
  v.field("descriptionText", descriptionText);
  v.field("upgradeCostText", upgradeCostText);
  v.field("icon", icon);
  v.field("border", border);
  v.field("inventoryPowerText", inventoryPowerText);
  v.field("inventoryHealthText", inventoryHealthText);
  v.field("equipButton", equipButton);
  v.field("unequipButton", unequipButton);
  v.field("equipmentInfo", equipmentInfo);
  v.field("upgradeButton", upgradeButton);
  v.field("invScr", invScr);
  v.field("weaponInventorySlot", weaponInventorySlot);
  v.field("armorInventorySlot", armorInventorySlot);
  v.field("pet1InventorySlot", pet1InventorySlot);
  v.field("pet2InventorySlot", pet2InventorySlot);
  v.field("equipmentDefaultSprite", equipmentDefaultSprite);
  v.field("slotBackground2", slotBackground2);
  v.field("bottomOptions", bottomOptions);
  v.field("menuPets", menuPets);
  v.field("slotScripts", slotScripts);
  v.field("sRect", sRect);
  v.state("slot", slot);
}

// The button reaches the panel through the static pointer, so a press does nothing while no
// inventory page is loaded.
void ItemPanelButtons::EquipItem() {
  if (ItemParticulars* p = ItemParticulars::current) p->EquipItem();
}
void ItemPanelButtons::UnequipItem() {
  if (ItemParticulars* p = ItemParticulars::current) p->UnequipItem();
}
void ItemPanelButtons::UpgradeItem() {
  if (ItemParticulars* p = ItemParticulars::current) p->UpgradeItem();
}
// Closing does not go through ItemParticulars::current, so it works without the inventory page as
// well.
void ItemPanelButtons::Close() {
  if (furrow::Entity* parent = entity().transform().parent())
    if (auto* a = parent->getComponentInParent<furrow::Animator>()) a->setTrigger("hide");
}
