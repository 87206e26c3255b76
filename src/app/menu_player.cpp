/*
 * Decides the built-in player's next step in the menu, one Decision for each call of next. Open
 * panels come first, then chest purchases, equipping and upgrades, and last the return to page 2;
 * the first helper with something to do ends the call. A tap only asks for a change, so its effect
 * is read from the scene and the item lists on a later call. What must survive between calls, such
 * as why a panel was opened and for which item, lives in the members, and reset clears it for a
 * new visit.
 */
#include "app/menu_player.h"

#include <algorithm>

#include "inventory/chest_opening_script.h"
#include "inventory/inventory_slot.h"
#include "equipment/item_database.h"
#include "inventory/item_particulars.h"
#include "inventory/shop_purchase.h"
#include "menus/bottom_bar.h"
#include "platform/core/engine.h"
#include "platform/core/entity.h"
#include "platform/ui/button.h"
#include "platform/ui/event_system.h"
#include "platform/ui/rect_transform.h"
#include "shell/player_attributes.h"

namespace autopilot {

namespace {

using furrow::Entity;
using furrow::Vec2;

// Prefixes that end in a slash get a child's name appended directly; the others need a slash of
// their own.
const std::string kChests = "Canvas/Pages/Panel/Shop/List/Content/Holder/Chests/";
const std::string kChestPanel = "FrontFrontCanvas/ShopChest/ChestPanel";
const std::string kInventory = "Canvas/Pages/Panel/Inventory/List/Content";
const std::string kItemPanel = "FrontFrontCanvas/PopUp/Item";
const std::string kPanelButtons = "FrontFrontCanvas/PopUp/Item/Frame/BottomOptions/";
// Indexed by an item's equipmentType in upgrades, so the order must follow the type numbers.
const char* const kEquipmentSlots[4] = {"WeaponSlot", "ArmorSlot", "Pet1Slot", "Pet2Slot"};

/// Where a tap reaches the button on `e` (as a finger would: the button is the first thing there).
std::optional<Vec2> reach(const Entity* e, furrow::Engine& engine) {
  if (!e || !e->activeInHierarchy() || e->isDestroyPending()) return std::nullopt;
  auto* button = e->getComponent<furrow::ui::Button>();
  auto* rt = e->getComponent<furrow::ui::RectTransform>();
  if (!button || !rt || !button->isActiveAndEnabled() || !button->interactable) return std::nullopt;
  const auto corners = rt->worldCorners();
  // The middle of two opposite corners: (10, 20) and (110, 60) give (60, 40).
  const Vec2 at = (Vec2(corners[0]) + Vec2(corners[2])) * 0.5f;
  if (auto* events = engine.service<furrow::ui::EventSystem>()) {
    const auto hits = events->raycastAll(at);
    // The front hit may be a child of the button, such as its label, so the button is looked for
    // upwards from it. Anything else in front, or no hit, means the tap would not arrive.
    if (hits.empty() || hits.front()->entity().getComponentInParent<furrow::ui::Button>() != button)
      return std::nullopt;
  }
  return at;
}

std::string describe(const Item& it) {
  return it.name + " (" + std::string(Item::RarityText(std::clamp(it.rarity, 0, 3))) + ", level " +
         std::to_string(it.level) + ")";
}

/// How good an item is in its slot.
int strength(const Item& it) {
  if (it.equipmentType == Item::kWeapon) return it.power;
  if (it.equipmentType == Item::kShield) return it.health + it.power;
  return it.petPower;
}

bool isPet(const Item& it) { return it.equipmentType == Item::kPet || it.equipmentType == Item::kSecondPet; }

}  // namespace

void MenuPlayer::reset() {
  // Far enough back that a tap at frame 0 passes the wait in next. Lines still in actions_ are
  // kept for takeActions.
  lastTap_ = -1000;
  chestOwnedBefore_.reset();
  panelFor_.clear();
  panelItem_ = nullptr;
  noChestsLeft_ = noEquipsLeft_ = false;
}

std::vector<std::string> MenuPlayer::takeActions() {
  std::vector<std::string> out;
  out.swap(actions_);
  return out;
}

// A failed reach leaves lastTap_ alone, so the caller can try another button in the same call.
std::optional<Decision> MenuPlayer::tapAt(const std::string& path, const std::string& why, long long frame) {
  const auto at = reach(engine_.find(path), engine_);
  if (!at) return std::nullopt;
  lastTap_ = frame;
  return Decision{Decision::Kind::Tap, {}, *at, why};
}

// Returns nullopt only when the bar already shows the page, which tells the caller to go on.
// Otherwise the caller must return the decision, a tap or a wait.
std::optional<Decision> MenuPlayer::toPage(int page, long long frame) {
  const Entity* bar = engine_.find("Canvas/BottomBar");
  const auto* b = bar ? bar->getComponent<BottomBar>() : nullptr;
  if (b && b->currentPage() == page) return std::nullopt;
  if (auto d = tapAt("Canvas/BottomBar/Option" + std::to_string(page), "menu: page " + std::to_string(page), frame)) return d;
  return Decision{Decision::Kind::Idle, {}, {}, "menu: waiting for the bar"};
}

std::optional<Decision> MenuPlayer::next(long long frame) {
  ItemDatabase* db = ItemDatabase::Instance;
  if (!db || !PlayerAttributes::pa) return std::nullopt;
  const Decision wait{Decision::Kind::Idle, {}, {}, "menu: looking"};
  // After a tap at frame 100 the next one can come at frame 118.
  if (frame - lastTap_ < kTapFrames) return wait;

  // A chest panel: show every item, then leave; what it gave is noted once it is gone.
  if (const Entity* panel = engine_.find(kChestPanel)) {
    (void)panel;
    if (auto d = tapAt(kChestPanel + "/Offers/Next", "menu: next chest", frame)) return d;
    if (auto d = tapAt(kChestPanel + "/Exit", "menu: chest done", frame)) return d;
    return wait;
  }
  // The panel is gone, so the items from the remembered length on are the chest's: with 12 owned
  // before and 14 now, entries 12 and 13 are listed. This relies on new items being appended.
  if (chestOwnedBefore_) {
    std::string line = chestLabel_ + ":";
    for (std::size_t i = *chestOwnedBefore_; i < db->itemsOwned.size(); ++i)
      line += (i == *chestOwnedBefore_ ? " " : ", ") + describe(*db->itemsOwned[i]);
    actions_.push_back(line);
    chestOwnedBefore_.reset();
  }
  // An open panel is dealt with before a new purchase or item is chosen.
  if (auto d = inPanel(frame)) return d;
  if (!noChestsLeft_)
    if (auto d = chests(frame)) return d;
  if (!noEquipsLeft_)
    if (auto d = equips(frame)) return d;
  // Needs no flag: upgradeChoice returns null once no upgrade is affordable, and the visit then
  // ends on page 2.
  if (auto d = upgrades(frame)) return d;
  if (auto d = toPage(2, frame)) return d;
  return std::nullopt;
}

std::optional<Decision> MenuPlayer::chests(long long frame) {
  // The biggest purchase the crystals pay for.
  const int crystals = PlayerAttributes::pa->crystals;
  std::string best;
  int bestCost = -1;
  for (const char* name : {"BetterBundle", "BetterChest", "NormalChest"}) {
    const Entity* e = engine_.find(kChests + name);
    const auto* shop = e ? e->getComponent<ShopPurchase>() : nullptr;
    // With 300 crystals and costs of 500, 250 and 60, the 250 one wins. On equal costs the earlier
    // name stays.
    if (shop && shop->cost <= crystals && shop->cost > bestCost) {
      best = name;
      bestCost = shop->cost;
    }
  }
  if (best.empty()) {
    noChestsLeft_ = true;
    return std::nullopt;
  }
  if (auto d = toPage(0, frame)) return d;
  // Counted before the tap, and kept only if the tap goes out, so that next logs a chest only
  // after a purchase tap.
  const std::size_t before = ItemDatabase::Instance->itemsOwned.size();
  if (auto d = tapAt(kChests + best, "menu: chest " + best, frame)) {
    chestOwnedBefore_ = before;
    chestLabel_ = "chest " + best + " for " + std::to_string(bestCost) + " crystals";
    return d;
  }
  // Not in reach (the list is scrolled away): leave the chests for another visit.
  noChestsLeft_ = true;
  return std::nullopt;
}

std::optional<Decision> MenuPlayer::equips(long long frame) {
  ItemDatabase& db = *ItemDatabase::Instance;
  // The equipped strength of each slot, and the weaker pet slot.
  int equipped[4] = {-1, -1, -1, -1};
  // Empty slots stay at -1, so even an item of strength 0 counts as a gain there.
  for (const auto& it : db.itemsEquipped)
    if (it->equipmentType >= 0 && it->equipmentType < 4) equipped[it->equipmentType] = strength(*it);
  const Entity* holder = engine_.find(kInventory + "/SlotHolder");
  if (!holder) return std::nullopt;
  std::shared_ptr<Item> pick;
  int pickGain = 0;
  for (const auto& it : db.itemsOwned) {
    int gain = 0;
    if (isPet(*it)) {
      // A pet is measured against the weaker slot: with 30 and 45 equipped, a pet of 40 gains 10.
      const int weaker = std::min(equipped[Item::kPet], equipped[Item::kSecondPet]);
      gain = strength(*it) - weaker;
    } else if (it->equipmentType == Item::kWeapon || it->equipmentType == Item::kShield) {
      gain = strength(*it) - equipped[it->equipmentType];
    }
    // Strictly greater from 0, so an item that only equals the equipped one is not swapped in,
    // which would otherwise go back and forth.
    if (gain > pickGain) {
      pick = it;
      pickGain = gain;
    }
  }
  if (!pick) {
    noEquipsLeft_ = true;
    return std::nullopt;
  }
  if (auto d = toPage(1, frame)) return d;
  for (Entity* slot : holder->transform().children()) {
    auto* s = slot->getComponent<InventorySlot>();
    // Compared by pointer, so two items with the same name and figures are still told apart.
    if (!s || s->item != pick || slot->isDestroyPending()) continue;
    const auto at = reach(slot, engine_);
    if (!at) break;
    lastTap_ = frame;
    panelFor_ = "equip";
    panelItem_ = pick;
    // Remembered for the pet slot choice that inPanel may meet later; a tie replaces pet 1.
    replaceSlot_ = equipped[Item::kPet] <= equipped[Item::kSecondPet] ? 1 : 2;
    return Decision{Decision::Kind::Tap, {}, *at, "menu: open " + pick->name};
  }
  // Out of sight in the grid: the player works with what it sees.
  noEquipsLeft_ = true;
  return std::nullopt;
}

std::shared_ptr<Item> MenuPlayer::upgradeChoice() const {
  const PlayerAttributes& pa = *PlayerAttributes::pa;
  const int reserve = pa.upgradeCost;  // the next talent's price
  std::shared_ptr<Item> best;
  for (const auto& it : ItemDatabase::Instance->itemsEquipped) {
    if (it->level >= ItemParticulars::kMaxLevel) continue;
    const int price = ItemParticulars::UpgradePrice(*it);
    // With 500 points and a reserve of 200, a price of 300 is allowed and 301 is not.
    if (pa.harvestPoints - price < reserve) continue;
    if (!best || price < ItemParticulars::UpgradePrice(*best)) best = it;
  }
  return best;
}

std::optional<Decision> MenuPlayer::upgrades(long long frame) {
  const std::shared_ptr<Item> pick = upgradeChoice();
  if (!pick) return std::nullopt;
  if (auto d = toPage(1, frame)) return d;
  // Keeps the index inside the four slot names.
  const int type = std::clamp(pick->equipmentType, 0, 3);
  if (auto d = tapAt(kInventory + "/Equipment/" + kEquipmentSlots[type], "menu: open " + pick->name, frame)) {
    panelFor_ = "upgrade";
    panelItem_ = pick;
    return d;
  }
  return Decision{Decision::Kind::Idle, {}, {}, "menu: waiting for the page"};
}

// Returns nullopt only when neither the pet slot choice nor the item panel is open.
std::optional<Decision> MenuPlayer::inPanel(long long frame) {
  // The choice of the pet slot to replace.
  if (const Entity* choice = engine_.find(kInventory + "/PetSlotChoice")) {
    (void)choice;
    const std::string button = "ReplacePet" + std::to_string(replaceSlot_);
    if (auto d = tapAt(kInventory + "/PetSlotChoice/" + button, "menu: replace pet " + std::to_string(replaceSlot_), frame)) {
      // A pet that replaces another is logged here, since the Equip tap before it only led to this
      // choice.
      if (panelItem_) actions_.push_back("equip " + describe(*panelItem_) + " in pet slot " + std::to_string(replaceSlot_));
      panelItem_ = nullptr;
      return d;
    }
    return Decision{Decision::Kind::Idle, {}, {}, "menu: pet slot choice"};
  }
  const Entity* panel = engine_.find(kItemPanel);
  if (!panel) return std::nullopt;
  const ItemParticulars* p = ItemParticulars::current;
  const std::shared_ptr<Item> shown = p ? p->item : nullptr;
  if (panelFor_ == "equip" && shown && shown == panelItem_) {
    // Cleared before the tap, so Equip is tried once and a panel still open on the next call is
    // closed.
    panelFor_.clear();
    bool petsFull = false;
    int pets = 0;
    for (const auto& it : ItemDatabase::Instance->itemsEquipped) pets += isPet(*it);
    petsFull = isPet(*shown) && pets >= 2;
    if (auto d = tapAt(kPanelButtons + "Equip", "menu: equip " + shown->name, frame)) {
      // With both pet slots taken, panelItem_ is kept for the slot choice, which logs the action.
      if (!petsFull) {
        actions_.push_back("equip " + describe(*shown));
        panelItem_ = nullptr;
      }
      return d;
    }
  }
  if (panelFor_ == "upgrade" && shown) {
    // Upgrades go on while they are the cheapest and the points last; then the panel is closed.
    const std::shared_ptr<Item> pick = upgradeChoice();
    // The choice is made anew after each upgrade, as the price, the points and the level may have
    // changed. panelFor_ stays "upgrade" so the next call can tap again.
    if (pick && pick == shown) {
      const int price = ItemParticulars::UpgradePrice(*shown);
      if (auto d = tapAt(kPanelButtons + "Upgrade", "menu: upgrade " + shown->name, frame)) {
        actions_.push_back("upgrade " + shown->name + " to level " + std::to_string(shown->level + 1) + " for " +
                           std::to_string(price) + " harvest points");
        return d;
      }
    }
  }
  // Reached when the panel's purpose is done, its item is not the expected one, or its button is
  // out of reach.
  panelFor_.clear();
  if (auto d = tapAt(kItemPanel + "/Frame/Close", "menu: close the panel", frame)) return d;
  return Decision{Decision::Kind::Idle, {}, {}, "menu: panel"};
}

}  // namespace autopilot
