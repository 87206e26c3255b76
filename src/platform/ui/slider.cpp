/*
 * Turns a pointer position or a direct call into a value, and the value into the fill's right
 * anchor. Both routes pass through setValue, which limits the value, redraws, and runs the actions
 * only on a change.
 */
#include "platform/ui/slider.h"

#include <algorithm>
#include <cmath>

#include "platform/core/engine.h"

namespace furrow::ui {

float Slider::normalizedValue() const {
  return maxValue > minValue ? (value - minValue) / (maxValue - minValue) : 0.f;
}

void Slider::setValue(float v) {
  // Ordering the two bounds first keeps std::clamp valid when minValue exceeds maxValue.
  v = std::clamp(v, std::min(minValue, maxValue), std::max(minValue, maxValue));
  if (wholeNumbers) v = std::nearbyint(v);
  if (v == value) {
    updateVisuals();
    return;
  }
  value = v;
  updateVisuals();
  // Works on a copy, so the configured actions keep their own arguments.
  std::vector<UiAction> actions = onValueChanged;
  for (UiAction& a : actions) {
    a.argument = "float";
    a.floatValue = value;
  }
  runActions(actions, engine(), "slider '" + entity().path() + "'");
}

void Slider::setFromPointer(Vec2 screen) {
  if (!interactable) return;
  auto* r = entity().getComponent<RectTransform>();
  if (!r) return;
  const Rect rect = r->rect();
  if (rect.width() <= 0.f) return;
  // Local x 50 in a rectangle from -100 to 100 gives 0.75.
  const float t = std::clamp((r->screenToLocal(screen).x - rect.min.x) / rect.width(), 0.f, 1.f);
  setValue(minValue + t * (maxValue - minValue));
}

void Slider::updateVisuals() {
  if (RectTransform* fill = fillRect.get()) fill->setAnchors({0.f, 0.f}, {normalizedValue(), 1.f});
}

void Slider::visitFields(FieldVisitor& v) {
  v.field("minValue", minValue);
  v.field("maxValue", maxValue);
  v.field("value", value);
  v.field("wholeNumbers", wholeNumbers);
  v.field("interactable", interactable);
  v.field("fillRect", fillRect);
  v.field("onValueChanged", onValueChanged);
}

}  // namespace furrow::ui
