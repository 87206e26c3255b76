/*
 * Sells talents from one shared panel. A talent button stores itself in abs and sets the panel's
 * look through UpgradedCheck; Upgrade then takes the price, raises it, marks the talent, opens its
 * followers and applies the effect inside one store transaction, and refreshes the labels
 * afterwards. Every purchase is written both to the live profile and to the store, and the two
 * must stay in step. Talent buttons find the page through the static pointer, which is set in
 * onCreate so that it is there when they start.
 */
#include "progression/ability_tracker.h"

#include <limits>

#include "platform/core/engine.h"
#include "platform/core/entity.h"
#include "platform/storage/key_value_store.h"
#include "platform/ui/image.h"
#include "progression/ability_button_script.h"
#include "progression/insufficient_resources.h"
#include "progression/resource_holder.h"
#include "progression/wallet.h"
#include "shell/player_attributes.h"
#include "shell/store_keys.h"

using wallet::Balance;
using wallet::Currency;
using wallet::Grant;
using wallet::Spend;

namespace {
bool validKey(int key) { return key >= 0 && key < PlayerAttributes::kTalents; }
}

void AbilityTracker::onCreate() {
  // Taken once, so the profile has to exist by now; without it no price is shown and Upgrade does
  // nothing.
  pa = PlayerAttributes::pa;
  at = this;
}

void AbilityTracker::onStart() {
  if (furrow::Entity* panel = info.get()) panel->setActive(false);
  showPrice();
}

void AbilityTracker::onDestroy() {
  // Clears the pointer only if it is still this page's, so a page created before this one is
  // destroyed keeps its registration.
  if (at == this) at = nullptr;
}

void AbilityTracker::showPrice() {
  furrow::Entity* cost = costText.get();
  auto* label = cost ? cost->getComponent<furrow::ui::Text>() : nullptr;
  if (label && pa) label->setText("x" + std::to_string(pa->upgradeCost));
}

void AbilityTracker::ShowButtonState(AbilityButtonScript& talent, int index) const {
  auto* image = talent.entity().getComponent<furrow::ui::Image>();
  // The index comes from the caller and addresses arrays of three, so anything outside 0 to 2
  // leaves the picture unchanged.
  if (!image || index < 0 || index > 2) return;
  image->sprite = buttonSprite[std::size_t(index)];
  image->color = buttonSpriteColor[std::size_t(index)];
}

// Turns the two flags into one of three looks: unlocked and not upgraded is 0, unlocked and
// upgraded is 1, not unlocked is 2 whatever upgraded says. Parts of the panel that are not set are
// skipped one by one, so the rest still updates.
void AbilityTracker::UpgradedCheck(bool upgraded, bool unlocked) {
  furrow::ui::Text* label = upgradeText.get();
  furrow::Entity* background = label ? label->entity().transform().parent() : nullptr;
  auto* backgroundImage = background ? background->getComponent<furrow::ui::Image>() : nullptr;
  auto* labelRect = label ? label->entity().getComponent<furrow::ui::RectTransform>() : nullptr;
  const bool buyable = unlocked && !upgraded;
  const std::size_t look = buyable ? 0 : unlocked ? 1 : 2;
  if (backgroundImage) {
    backgroundImage->sprite = buttonBackground[look];
    backgroundImage->color = buttonBackgroundColor[look];
  }
  if (furrow::Entity* icon = harvestPoint.get()) icon->setActive(buyable);
  if (furrow::Entity* cost = costText.get()) cost->setActive(buyable);
  if (label) label->setText(buyable ? "Upgrade" : unlocked ? "Upgraded" : "Locked");
  // The label sits 35 units lower while the icon and the price are shown, and returns to zero when
  // they are hidden.
  if (labelRect) labelRect->setAnchoredPosition(buyable ? furrow::Vec2(0.f, -35.f) : furrow::Vec2(0.f));
  if (furrow::ui::Button* b = button.get()) b->setInteractable(buyable);
}

void AbilityTracker::HideInfo() {
  if (furrow::Entity* panel = info.get()) panel->setActive(false);
}

void AbilityTracker::Upgrade() {
  AbilityButtonScript* talent = abs.get();
  // Only a buyable talent can be bought (the button of any other is not interactable).
  if (!talent || !pa || talent->purchased || !talent->unlocked) return;
  furrow::KeyValueStore& store = engine().store();
  {
    furrow::KeyValueStore::Transaction tx(store);
    // Paid before anything else changes, and at the old price; raising the price first would
    // charge the buyer one step too much. When the balance is short, price, flags and effect stay
    // as they were.
    if (!Spend(store, Currency::HarvestPoints, pa->upgradeCost)) {
      tx.commit();
      if (InsufficientResources::ir) InsufficientResources::ir->InsufficientWarning(false);
      return;
    }
    // The test subtracts from the maximum instead of adding to the price, since overflowing an int
    // is undefined. Normally 500 becomes 1000; near the limit the price stays at the maximum.
    pa->upgradeCost = pa->upgradeCost > std::numeric_limits<int>::max() - kPriceStep ? std::numeric_limits<int>::max()
                                                                                     : pa->upgradeCost + kPriceStep;
    store.setInt(keys::UpgradeCost, pa->upgradeCost);
    // From here a second click returns at the check above, so the talent is neither paid for nor
    // applied twice.
    talent->purchased = true;
    if (validKey(talent->key)) {
      pa->abilityPurchased[std::size_t(talent->key)] = true;
      store.setInt(keys::purchased(talent->key), 1);
    }
    // Opens the direct followers only. The flags are set here and not through Unlock, which
    // changes the button but records nothing in the profile or the store.
    for (const auto& ref : talent->next) {
      AbilityButtonScript* follower = ref.get();
      if (!follower) continue;
      follower->unlocked = true;
      if (validKey(follower->key)) {
        pa->abilityUnlocked[std::size_t(follower->key)] = true;
        store.setInt(keys::unlocked(follower->key), 1);
      }
      follower->ShowState();
    }
    // The effect belongs to the purchase: it is applied once, with it.
    talent->Upgrade();
  }
  showPrice();
  talent->ShowState();
  if (ResourceHolder::rh)
    if (furrow::ui::Text* label = ResourceHolder::rh->harvestPoints.get())
      label->setText(std::to_string(pa->harvestPoints));
  // Bought and unlocked: the panel stays open, now reads "Upgraded", and its button can no longer
  // be pressed.
  UpgradedCheck(true, true);
}

void AbilityTracker::visitFields(furrow::FieldVisitor& v) {
  v.field("abs", abs);
  v.field("info", info);
  v.field("buttonBackground", buttonBackground);
  v.field("buttonSprite", buttonSprite);
  v.field("buttonBackgroundColor", buttonBackgroundColor);
  v.field("buttonSpriteColor", buttonSpriteColor);
  v.field("harvestPoint", harvestPoint);
  v.field("costText", costText);
  v.field("upgradeText", upgradeText);
  v.field("button", button);
}
