/*
 * Runs the chest panel from the first opening to its close. onStart rolls the purchase's items,
 * saves them together with the charge, and keeps the roll as a queue, so the items PurchaseNext
 * then reveals are already owned. Once freeNext is inactive, the same PurchaseNext buys one more
 * chest per press, at the price timesPurchased points to. The member count holds the items still
 * to show and decides which buttons appear. ChestOpenAnim shares no state with the panel.
 */
#include "inventory/chest_opening_script.h"

#include "inventory/inventory_script.h"
#include "equipment/item_database.h"
#include "platform/core/engine.h"
#include "platform/core/entity.h"
#include "platform/core/random.h"
#include "platform/storage/key_value_store.h"
#include "progression/insufficient_resources.h"
#include "shell/audio_manager.h"
#include "shell/balance.h"
#include "store/currency.h"

namespace {
/// Super Rare items a bundle of 10 better chests holds at least.
constexpr int kBundleSuperRares = 3;
// Only a purchase of exactly this many better chests gets the Super Rare guarantee in Roll.
constexpr int kBundleSize = 10;

// A reference that resolves to nothing is skipped silently, so a panel without some of its buttons
// still runs.
void setActive(const furrow::EntityRef& e, bool on) {
  if (furrow::Entity* entity = e.get()) entity->setActive(on);
}
void setText(const furrow::Ref<furrow::ui::Text>& t, const std::string& text) {
  if (furrow::ui::Text* label = t.get()) label->setText(text);
}
}  // namespace

std::string ChestOpeningScript::RarityLabel(int rarity) {
  switch (rarity) {
    case Item::kNormal: return "Normal";
    case Item::kRare: return "Rare";
    case Item::kSuperRare: return "Super Rare";
    default: return "SSR";
  }
}

// Gives nullptr when the catalog has no item of that rarity; Roll and PurchaseNext both check for
// it. The range's upper bound is exclusive, so the index stays inside the list.
std::shared_ptr<Item> ChestOpeningScript::Draw(furrow::Random& random, const ItemList& catalog, int rarity) {
  const ItemList found = ItemDatabase::GetItems(catalog, rarity);
  if (found.empty()) return nullptr;
  return found[std::size_t(random.range(0, int(found.size())))];
}

// The result can hold fewer items than count, because a rarity the catalog lacks adds nothing.
ItemList ChestOpeningScript::Roll(furrow::Random& random, const ItemList& catalog, bool normal, int count) {
  ItemList out;
  auto add = [&](int rarity) {
    if (auto it = Draw(random, catalog, rarity)) out.push_back(it);
  };
  // A normal chest gives one item whatever count says; onStart sets its own count to 1 to match.
  if (normal) {
    add(NormalRarity(random.range(0, 100)));
    return out;
  }
  const bool bulk = count == kBundleSize;
  int owed = kBundleSuperRares;  // Super Rare items still owed to a bundle
  for (int i = 0; i < count; ++i) {
    const int r = random.range(0, 100);
    bool forced = false;
    // The chance of forcing a Super Rare is the number owed over the chests left, so it grows as
    // chests run out. At the first of 10 chests it is 3 / 10, and 30 >= c holds for c from 0 to
    // 30. With 3 owed and 3 left it is 100, which every c up to 100 meets, so the debt is always
    // paid in time. Once three have come up, the remaining chests use the plain roll.
    if (owed > 0 && bulk) {
      const int c = random.range(0, 101);
      forced = double(owed) / double(count - i) * 100.0 >= double(c);
    }
    // Forcing overrides r, even one that would have given SSR. A Super Rare that comes up by
    // itself also counts against the debt.
    int rarity = forced ? Item::kSuperRare : BetterRarity(r);
    if (rarity == Item::kSuperRare) --owed;
    add(rarity);
  }
  return out;
}

void ChestOpeningScript::playSound(std::string_view name) {
  if (AudioManager* audio = AudioManager::instance) audio->Play(name, "SFX");
}

// PurchaseNext calls this for each further item, since the model is already active from onStart
// and has to be switched off before it can be switched on again.
void ChestOpeningScript::replayChest(furrow::Entity* model) {
  if (!model) return;
  model->setActive(false);
  model->setActive(true);
}

void ChestOpeningScript::onStart() {
  furrow::Engine& e = engine();
  ItemDatabase* db = ItemDatabase::Instance;
  // An Animator set on the panel wins; otherwise the one on this entity is used.
  if (!anim) anim = furrow::Ref<furrow::Animator>(entity().getComponent<furrow::Animator>());
  count = maxCount;
  if (!db) return;
  setActive(normalChest ? normalChestGameObject : betterChestGameObject, true);
  playSound("ChestOpen");
  bulkPurchase = !normalChest && count == kBundleSize;
  itemsObtained = Roll(e.random(), db->items, normalChest, count);
  // Leaves before the save, so a roll without items costs no crystals and does not raise the chest
  // count.
  if (itemsObtained.empty()) return;
  if (normalChest) count = 1;
  const std::array<int, 4>& ladder = normalChest ? normalChestCost : betterChestCost;
  setText(itemObtainedRarity, RarityLabel(itemsObtained[0]->rarity));
  setText(originalCost, std::to_string(ladder[0]));
  setText(discountOriginalCost, std::to_string(ladder[0]));
  // The items are saved before they are shown, in one step with the crystals and the chest count.
  db->itemsOwned.insert(db->itemsOwned.end(), itemsObtained.begin(), itemsObtained.end());
  const int opened = maxCount;
  db->SaveLists([&] {
    SpendCurrency(e, Currency::Crystals, purchaseCost);
    e.store().setInt(kThrillSeekerProgress, SaturatingAdd(e.store().getInt(kThrillSeekerProgress, 0), opened));
  });
  // The first item is shown here and leaves the queue, so count and the queue cover only what is
  // still to come. The whole roll went into itemsOwned before this erase.
  show(itemsObtained[0]);
  itemsObtained.erase(itemsObtained.begin());
  --count;
  if (count <= 0) {
    setActive(original, true);
  } else {
    setActive(freeNext, true);
    setActive(openAgain, false);
    setText(chestsOpenedText, "1 / " + std::to_string(maxCount));
  }
  const furrow::Entity* next = freeNext.get();
  if (!next || !next->activeSelf()) {
    // A single chest, paid in the shop: the first re-open offer, without a charge.
    setActive(original, false);
    setActive(openAgain, false);
    setActive(discount, true);
    // The purchase itself stood for ladder[0], so the next chest is charged ladder[1], the price
    // shown below.
    timesPurchased = 1;
    setText(discountCost, std::to_string(ladder[1]));
  }
}

// Expects a real item, as it reads it unchecked. The rarity text is not set here; the callers do
// that.
void ChestOpeningScript::show(const std::shared_ptr<Item>& item) {
  if (furrow::ui::Image* b = itemObtainedImageBorder.get()) b->sprite = item->border;
  if (furrow::ui::Image* i = itemObtainedImage.get()) i->sprite = item->sprite;
  setText(itemObtainedName, item->name);
  setText(itemObtainedDescription, item->description);
}

void ChestOpeningScript::PurchaseNext() {
  furrow::Engine& e = engine();
  ItemDatabase* db = ItemDatabase::Instance;
  if (!db) return;
  const furrow::Entity* next = freeNext.get();
  // While freeNext is active and items are queued, a press only reveals the next one: nothing is
  // rolled, charged or saved.
  if (next && next->activeSelf() && !itemsObtained.empty()) {
    if (furrow::Animator* a = anim.get()) a->setTrigger("next");
    // count drops before the text is built. With maxCount 10, onStart leaves 9, so the first press
    // makes it 8 and shows "2 / 10".
    --count;
    setText(chestsOpenedText, std::to_string(maxCount - count) + " / " + std::to_string(maxCount));
    const std::shared_ptr<Item> item = itemsObtained.front();
    setText(itemObtainedRarity, RarityLabel(item->rarity));
    show(item);
    itemsObtained.erase(itemsObtained.begin());
    replayChest(betterChestGameObject.get());
    // After the last item the offer changes to a paid chest. timesPurchased is still 0 here, so
    // that chest costs ladder[0].
    if (count == 0) {
      setActive(freeNext, false);
      setActive(skip, false);
      setActive(original, true);
      setActive(openAgain, true);
    }
    return;
  }
  const int r = e.random().range(0, 100);
  const std::array<int, 4>& ladder = normalChest ? normalChestCost : betterChestCost;
  // timesPurchased stays within 0 to 3, because SetPrice stops raising it at 3. A refused press
  // returns before the animation, the draw and the save.
  if (CurrencyBalance(e, Currency::Crystals) < ladder[std::size_t(timesPurchased)]) {
    if (InsufficientResources* ir = InsufficientResources::ir) ir->InsufficientWarning(true);
    return;
  }
  if (furrow::Animator* a = anim.get()) a->setTrigger("next");
  replayChest((normalChest ? normalChestGameObject : betterChestGameObject).get());
  playSound("ChestOpen");
  const int rarity = normalChest ? NormalRarity(r) : BetterRarity(r);
  const std::shared_ptr<Item> item = Draw(e.random(), db->items, rarity);
  // Without an item nothing is charged, as the crystals are taken only by SetPrice during the save
  // below.
  if (!item) return;
  setText(itemObtainedRarity, RarityLabel(rarity));
  db->itemsOwned.push_back(item);
  db->SaveLists([&] { SetPrice(ladder); });
  show(item);
}

// Called inside PurchaseNext's save, so the charge belongs to the same step as the new item. The
// price must be read before timesPurchased moves on.
void ChestOpeningScript::SetPrice(const std::array<int, 4>& cost) {
  SpendCurrency(engine(), Currency::Crystals, cost[std::size_t(timesPurchased)]);
  // The last price repeats: after ladder[3] is paid the position stays at 3, and each later chest
  // costs ladder[3] again.
  if (timesPurchased > 2) return;
  // Only a purchase of several chests gets here with 0; a single chest starts at 1 with the
  // discount already shown.
  if (timesPurchased == 0) {
    setActive(original, false);
    setActive(openAgain, false);
    setActive(discount, true);
  }
  ++timesPurchased;
  setText(discountCost, std::to_string(cost[std::size_t(timesPurchased)]));
}

// The order of the tests matters: with maxCount 1 both hold once the item is shown, and the exit
// button must win. With maxCount 10, skip appears at count 9, when only the first item has been
// shown.
void ChestOpeningScript::ShowExitButton() {
  if (count == 0)
    setActive(exitButton, true);
  else if (count + 1 == maxCount)
    setActive(skip, true);
}

// Closing with items still queued loses none of them, since onStart saved them all. UpdateSlots
// makes the inventory grid include the new items.
void ChestOpeningScript::DestroySelf() {
  for (const furrow::EntityRef& p : shopParticles) setActive(p, true);
  if (InventoryScript* inv = InventoryScript::invScr) inv->UpdateSlots();
  engine().destroy(&entity());
}

// count and itemsObtained are not visited; onStart fills them.
void ChestOpeningScript::visitFields(furrow::FieldVisitor& v) {
  v.field("anim", anim);
  v.field("normalChestCost", normalChestCost);
  v.field("betterChestCost", betterChestCost);
  v.field("normalChest", normalChest);
  v.field("normalChestGameObject", normalChestGameObject);
  v.field("betterChestGameObject", betterChestGameObject);
  v.field("skip", skip);
  v.field("exitButton", exitButton);
  v.field("original", original);
  v.field("discount", discount);
  v.field("freeNext", freeNext);
  v.field("openAgain", openAgain);
  v.field("chestsOpenedText", chestsOpenedText);
  v.field("itemObtainedImageBorder", itemObtainedImageBorder);
  v.field("itemObtainedImage", itemObtainedImage);
  v.field("itemObtainedRarity", itemObtainedRarity);
  v.field("itemObtainedName", itemObtainedName);
  v.field("itemObtainedDescription", itemObtainedDescription);
  v.field("originalCost", originalCost);
  v.field("discountOriginalCost", discountOriginalCost);
  v.field("discountCost", discountCost);
  v.field("maxCount", maxCount);
  v.state("shopParticles", shopParticles);
  v.state("purchaseCost", purchaseCost);
}

// The sound does not depend on the sparkle: it plays even without a prefab or a parent.
void ChestOpenAnim::SpawnParticle() {
  furrow::Engine& e = engine();
  furrow::Entity* parent = entity().transform().parent();
  if (particlePrefab && parent) {
    // The sparkle rises from the chest: it stands on the chest's own holder, above the lid.
    if (furrow::Entity* sparkle = e.instantiate(*particlePrefab.resolved, &entity())) sparkle->setActive(true);
  }
  if (AudioManager* audio = AudioManager::instance) audio->Play("ChestItemShown", "SFX");
}
