/*
 * Turns a press on the stick's area into a direction vector. A press shows the background at the
 * pointer, follow turns each later position into a deflection, and release zeroes it, hides the
 * stick and notifies listeners, then bound actions.
 */
#include "platform/ui/floating_joystick.h"

#include <algorithm>

#include "platform/core/engine.h"
#include "platform/ui/event_system.h"

namespace furrow::ui {

void FloatingJoystick::onEnable() {
  if (RectTransform* bg = background.get()) bg->entity().setActive(false);
}

void FloatingJoystick::onDisable() {
  // The event system skips disabled handlers, so onPointerUp would not arrive and the stick would
  // stay held.
  if (held_) release();
}

void FloatingJoystick::onUpdate() {
  if (const EventSystem* events = engine().service<EventSystem>()) setKeyAxes(events->keyAxes());
}

void FloatingJoystick::setKeyAxes(Vec2 axes) {
  keys_ = axes;
  // Two keys at once give (1, 1), which is scaled to about (0.71, 0.71) so that diagonals are no
  // stronger. The test also keeps a zero vector from being normalized.
  if (glm::length(keys_) > 1.f) keys_ = glm::normalize(keys_);
}

void FloatingJoystick::onPointerDown(const PointerEvent& e) {
  RectTransform* bg = background.get();
  auto* area = entity().getComponent<RectTransform>();
  if (!bg || !area) return;
  held_ = true;
  bg->entity().setActive(true);
  bg->setScreenPosition(e.position);
  follow(e.position);
}

void FloatingJoystick::onPointerHeld(const PointerEvent& e) {
  if (held_) follow(e.position);
}

void FloatingJoystick::onPointerUp(const PointerEvent&) {
  if (held_) release();
}

void FloatingJoystick::follow(Vec2 screen) {
  RectTransform* bg = background.get();
  if (!bg) return;
  // The lower bound avoids dividing by zero. With a width of 200 and handleRange 0.5 the radius is
  // 50, so a pointer 30 units to the right gives 0.6.
  const float radius = std::max(bg->size().x * 0.5f * handleRange, 1e-3f);
  Vec2 v = bg->screenToLocal(screen) / radius;
  const float m = glm::length(v);
  if (m > 1.f) v /= m;
  input_ = m < deadZone ? Vec2(0.f) : v;
  if (RectTransform* h = handle.get()) h->setAnchoredPosition(v * radius);
}

void FloatingJoystick::release() {
  held_ = false;
  input_ = Vec2(0.f);
  if (RectTransform* h = handle.get()) h->setAnchoredPosition(Vec2(0.f));
  if (RectTransform* bg = background.get()) bg->entity().setActive(false);
  for (auto& f : listeners_)
    f();
  runActions(onRelease, engine(), "joystick '" + entity().path() + "'");
}

void FloatingJoystick::visitFields(FieldVisitor& v) {
  v.field("background", background);
  v.field("handle", handle);
  v.field("handleRange", handleRange);
  v.field("deadZone", deadZone);
  v.field("onRelease", onRelease);
  v.state("input", input_);
  v.state("held", held_);
}

}  // namespace furrow::ui
