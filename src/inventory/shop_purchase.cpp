/*
 * Starts a chest purchase: the button's type picks the kind of chest, the crystal balance is
 * checked, and a chest panel is created and given the details. Nothing is spent here; the panel
 * receives the price along with the count.
 */
#include "inventory/shop_purchase.h"

#include "inventory/chest_opening_script.h"
#include "platform/core/engine.h"
#include "platform/core/entity.h"
#include "progression/insufficient_resources.h"
#include "store/currency.h"

void ShopPurchase::onStart() {
  if (furrow::ui::Text* t = costText.get()) t->setText(std::to_string(cost));
}

// Any other type does nothing.
void ShopPurchase::PurchaseCheck() {
  if (purchaseType == "Normal") ChestPurchase(true);
  else if (purchaseType == "Better") ChestPurchase(false);
}

void ShopPurchase::ChestPurchase(bool isNormalChest) {
  furrow::Engine& e = engine();
  // A balance equal to the cost is enough.
  if (CurrencyBalance(e, Currency::Crystals) < cost) {
    if (InsufficientResources* ir = InsufficientResources::ir) ir->InsufficientWarning(true);
    return;
  }
  furrow::Entity* holder = e.find(kPanelHolder);
  // Checked before the particles are hidden, so an early return leaves the shop as it was.
  if (!chestOpen || !holder) return;
  for (const furrow::EntityRef& p : shopParticles)
    if (furrow::Entity* particle = p.get()) particle->setActive(false);
  furrow::Entity* panel = e.instantiate(*chestOpen.resolved, holder);
  auto* chest = panel ? panel->getComponent<ChestOpeningScript>() : nullptr;
  if (panel) panel->setName("ChestPanel");
  if (!chest) return;
  // These values have to be set before the panel starts, because its start already uses them.
  chest->normalChest = isNormalChest;
  chest->maxCount = amountOfPurchased;
  chest->shopParticles = shopParticles;
  // The crystals leave with the items' save, when the panel starts.
  chest->purchaseCost = cost;
}

void ShopPurchase::visitFields(furrow::FieldVisitor& v) {
  v.field("cost", cost);
  v.field("costText", costText);
  v.field("purchaseType", purchaseType);
  v.field("amountOfPurchased", amountOfPurchased);
  v.field("chestOpen", chestOpen);
  v.field("shopParticles", shopParticles);
}
