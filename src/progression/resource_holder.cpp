/*
 * Copies the profile's balances, level and experience into the menu's labels once, at start. Later
 * changes are not followed, so code that alters a balance has to update the public label
 * references reached through rh.
 */
#include "progression/resource_holder.h"

#include <string>

#include "shell/player_attributes.h"

namespace {
void show(const furrow::Ref<furrow::ui::Text>& label, int value) {
  if (furrow::ui::Text* t = label.get()) t->setText(std::to_string(value));
}
}  // namespace

void ResourceHolder::onStart() {
  const PlayerAttributes* pa = PlayerAttributes::pa;
  // Without a profile the labels keep the text they already have.
  if (!pa) return;
  show(harvestPoints, pa->harvestPoints);
  show(crystals, pa->crystals);
  show(level, pa->playerLevel);
  // 30 of 120 experience fills a quarter; a zero requirement gives an empty bar instead of a
  // division by zero.
  if (furrow::ui::Image* bar = expBar.get())
    bar->setFillAmount(pa->nextLevelExp > 0.f ? pa->currExp / pa->nextLevelExp : 0.f);
}

void ResourceHolder::SnapTo() {
  if (furrow::ui::ScrollView* shop = shopScrollRect.get()) shop->setVerticalNormalizedPosition(0.f);
  if (furrow::ui::ScrollView* menu = menuScrollRect.get()) menu->setHorizontalNormalizedPosition(0.f);
}

void ResourceHolder::onDestroy() {
  if (rh == this) rh = nullptr;
}

void ResourceHolder::visitFields(furrow::FieldVisitor& v) {
  v.field("harvestPoints", harvestPoints);
  v.field("crystals", crystals);
  v.field("level", level);
  v.field("energy", energy);
  v.field("expBar", expBar);
  v.field("shopScrollRect", shopScrollRect);
  v.field("menuScrollRect", menuScrollRect);
}
