/*
 * Turns pointer events into a tint and a run of the click actions; state changes made through the
 * methods end in applyLook, which picks the colour.
 */
#include "platform/ui/button.h"

#include "platform/core/engine.h"
#include "platform/ui/graphic.h"

namespace furrow::ui {

void Button::setInteractable(bool on) {
  interactable = on;
  // Drops a held press, so enabling again before the release shows normalColor.
  if (!on) pressed_ = false;
  applyLook();
}

void Button::applyLook() {
  // Disabled wins over pressed; without a Graphic, nothing is tinted.
  if (auto* g = entity().getComponent<Graphic>())
    g->setTint(!interactable ? disabledColor : pressed_ ? pressedColor : normalColor);
}

void Button::onPointerDown(const PointerEvent&) {
  if (!interactable) return;
  pressed_ = true;
  applyLook();
}

void Button::onPointerUp(const PointerEvent&) {
  pressed_ = false;
  applyLook();
}

void Button::onPointerClick(const PointerEvent&) {
  press();
}

void Button::press() {
  // Checked here because code can call press() without a pointer event.
  if (!interactable || !isActiveAndEnabled()) return;
  runActions(onClick, engine(), "button '" + entity().path() + "'");
}

void Button::visitFields(FieldVisitor& v) {
  v.field("interactable", interactable);
  v.field("normalColor", normalColor);
  v.field("pressedColor", pressedColor);
  v.field("disabledColor", disabledColor);
  v.field("onClick", onClick);
  v.state("pressed", pressed_);
}

}  // namespace furrow::ui
