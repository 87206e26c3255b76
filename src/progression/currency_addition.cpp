/*
 * Flies an icon to a counter label and adds its value to the number shown there. onStart picks a
 * scattered target and a top speed, onUpdate accelerates the icon once StartMoving has set the
 * move flag, and deliver runs a single time when the icon is near. Only the label's text changes;
 * no stored balance is touched.
 */
#include "progression/currency_addition.h"

#include <charconv>
#include <string>

#include "platform/core/engine.h"
#include "platform/core/entity.h"

void CurrencyAddition::onStart() {
  rt = entity().getComponent<furrow::ui::RectTransform>();
  anim = entity().getComponent<furrow::Animator>();
  furrow::Random& random = engine().random();
  furrow::Vec2 labelPosition(0.f);
  if (const furrow::ui::Text* label = valueText.get())
    if (const furrow::ui::RectTransform* labelRect = label->rectTransform())
      labelPosition = labelRect->anchoredPosition;
  // Spread the icons around the label so a spray of them does not arrive as one.
  const float dx = random.range(-100.f, 100.f);
  // Two separate statements fix the order of the random draws, which is unspecified between
  // function arguments.
  const float dy = random.range(-50.f, 50.f);
  targetPosition = labelPosition + furrow::Vec2(dx, dy);
  maxSpeed = random.range(4000.f, 6000.f);
}

void CurrencyAddition::onUpdate() {
  furrow::ui::RectTransform* r = rt.get();
  if (!move || !r) return;
  const float dt = engine().time().deltaTime();
  // The limit is tested before adding, so the speed can pass maxSpeed by up to one frame's gain,
  // 100 at a dt of 0.02.
  if (speed < maxSpeed) speed += kAcceleration * dt;
  const furrow::Vec2 to = targetPosition - r->anchoredPosition;
  const float distance = glm::length(to);
  const float step = speed * dt;
  // Snapping when the step covers the distance prevents overshoot, and also avoids dividing by
  // zero at the target.
  r->setAnchoredPosition(step >= distance ? targetPosition : r->anchoredPosition + to * (step / distance));
  if (glm::length(targetPosition - r->anchoredPosition) < kReachDistance && !reached) deliver();
}

void CurrencyAddition::deliver() {
  reached = true;
  if (furrow::ui::Text* label = valueText.get()) {
    const std::string& text = label->text;
    int shown = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), shown);
    // The whole text must parse: "120" with value 5 becomes "125", while "1,200" stops at the
    // comma and is left alone with a warning.
    if (error == std::errc() && end == text.data() + text.size())
      label->setText(std::to_string(shown + value));
    else
      engine().log().warning("CurrencyAddition: the label '" + label->entity().path() +
                             "' does not show a whole number: '" + text + "'");
  }
  // Fired even when the label could not be updated, because the clip's final event is what removes
  // the icon.
  if (furrow::Animator* a = anim.get()) a->setTrigger("reached");
}

void CurrencyAddition::DestroyObject() {
  engine().destroy(&entity());
}

void CurrencyAddition::visitFields(furrow::FieldVisitor& v) {
  v.field("value", value);
  v.field("valueText", valueText);
  v.state("targetPosition", targetPosition);
  v.state("move", move);
  v.state("reached", reached);
  v.state("speed", speed);
  v.state("maxSpeed", maxSpeed);
}
