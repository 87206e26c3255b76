/*
 * Shows the beginner package's offer on the shop page and closes the gap once it is gone. At start
 * the stored purchase flag decides whether the panel is removed or its two amounts are filled in.
 * Purchaser calls the same removal after granting the package.
 */
#include "store/shop_script.h"

#include <string>

#include "platform/core/engine.h"
#include "platform/core/entity.h"
#include "platform/storage/key_value_store.h"
#include "shell/store_keys.h"
#include "store/currency.h"

namespace {
/// Where the offers stand once the panel is gone, and the height the panel took in the list.
constexpr float kHolderTopWithoutPackage = -460.f;
constexpr float kPackageHeight = 1030.f;
}  // namespace

void ShopScript::onStart() {
  if (engine().store().getInt(keys::BeginnerPackagePurchased, 0) != 0) {
    RemoveBeginnerPackage();
    return;
  }
  if (furrow::ui::Text* t = crystalsText.get()) t->setText("x" + std::to_string(crystalsAddition));
  if (furrow::ui::Text* t = harvestPointsText.get()) t->setText("x" + std::to_string(harvestPointsAddition));
}

// A panel already waiting to be destroyed counts as gone, even if the reference still finds it.
bool ShopScript::packageShown() const {
  const furrow::Entity* panel = beginnerPackage.get();
  return panel && !panel->isDestroyPending();
}

void ShopScript::RemoveBeginnerPackage() {
  // A second call must stop here: the height is reduced relative to its current value, so 3000
  // becomes 1970, and a repeat would take off another 1030.
  if (!packageShown()) return;
  engine().destroy(beginnerPackage.get());
  if (furrow::ui::RectTransform* h = holder.get()) h->setAnchoredPosition(furrow::Vec2(0.f, kHolderTopWithoutPackage));
  if (furrow::ui::RectTransform* c = content.get())
    c->setSizeDelta(c->sizeDelta - furrow::Vec2(0.f, kPackageHeight));
}

void ShopScript::PurchaseBeginnerPackage() {
  GrantCurrency(engine(), Currency::Crystals, crystalsAddition);
  GrantCurrency(engine(), Currency::HarvestPoints, harvestPointsAddition);
  RemoveBeginnerPackage();
}

void ShopScript::visitFields(furrow::FieldVisitor& v) {
  v.field("crystalsAddition", crystalsAddition);
  v.field("harvestPointsAddition", harvestPointsAddition);
  v.field("beginnerPackage", beginnerPackage);
  v.field("holder", holder);
  v.field("content", content);
  v.field("crystalsText", crystalsText);
  v.field("harvestPointsText", harvestPointsText);
}
