/*
 * Scales the fill on each fixed update to currentValue / maxValue: 3 of 4 gives 0.75, so maxValue
 * must not be 0.
 */
#include "menus/main_menu_bar_script.h"

#include "platform/core/entity.h"

void MainMenuBarScript::onFixedUpdate() {
  if (furrow::ui::RectTransform* fill = bar.get())
    fill->transform().setLocalScale(furrow::Vec3(currentValue / maxValue, 1.f, 0.f));
}

void MainMenuBarScript::visitFields(furrow::FieldVisitor& v) {
  v.field("maxValue", maxValue);
  v.field("currentValue", currentValue);
  v.field("bar", bar);
}
