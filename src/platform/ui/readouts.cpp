/*
 * Rewrites the Text on the same entity, either with a running count or with a joystick's current
 * values.
 */
#include "platform/ui/readouts.h"

#include <cstdio>

#include "platform/core/entity.h"
#include "platform/ui/floating_joystick.h"
#include "platform/ui/text.h"

namespace furrow::ui {

void CounterLabel::Add(int amount) {
  count += amount;
  show();
}

void CounterLabel::show() {
  // Without a Text the count still changes, it is just not shown.
  if (auto* t = entity().getComponent<Text>()) t->text = prefix + std::to_string(count);
}

void CounterLabel::visitFields(FieldVisitor& v) {
  v.field("prefix", prefix);
  v.state("count", count);
}

void JoystickReadout::onUpdate() {
  const FloatingJoystick* stick = joystick.get();
  auto* t = entity().getComponent<Text>();
  if (!stick || !t) return;
  char buf[64];
  // The forced sign keeps the width steady: 0.5 prints as +0.50 and -0.5 as -0.50.
  std::snprintf(buf, sizeof buf, "x %+.2f   y %+.2f", double(stick->Horizontal()), double(stick->Vertical()));
  t->text = buf;
}

}  // namespace furrow::ui
