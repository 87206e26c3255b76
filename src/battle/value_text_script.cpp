/*
 * Creates floating hit numbers and keeps them over their owners on screen. Show makes one from a
 * template, fills in its owner and flags and places it at once; onStart then picks the look from
 * those flags, and each late update places the number again, so it tracks both owner and camera.
 */
#include "battle/value_text_script.h"

#include "platform/core/engine.h"
#include "platform/core/entity.h"
#include "platform/render/camera.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/text.h"

namespace {
const furrow::Color kOwnHit{0.95f, 0.2f, 0.2f, 1.f};
const furrow::Color kEnemyHit{1.f, 1.f, 1.f, 1.f};
}  // namespace

// Reads farmhandHit and critical once, so changing them afterwards does not alter the look.
void ValueTextScript::onStart() {
  if (!rectTrans) rectTrans = entity().getComponent<furrow::ui::RectTransform>();
  if (!valueText) valueText = entity().getComponentInChildren<furrow::ui::Text>(true);
  const bool own = farmhandHit;
  furrow::ui::Text* t = valueText.get();
  if (!t) return;
  t->color = own ? kOwnHit : kEnemyHit;
  if (critical && !own) {
    t->color = kCriticalColor;
    // Multiplies the template's own size, so 40 becomes 60; the outline grows by the same factor
    // to keep its proportions.
    t->fontSize *= kCriticalScale;
    t->outlineWidth *= kCriticalScale;
  }
}

ValueTextScript* ValueTextScript::Show(furrow::Engine& engine, const furrow::TemplateRef& numberTemplate,
                                       furrow::EntityRef owner, const std::string& text, furrow::Vec2 offset,
                                       bool critical, bool farmhandHit) {
  furrow::Entity* back = engine.find("BackCanvas");
  if (!numberTemplate || !back) return nullptr;
  furrow::Entity* number = engine.instantiate(numberTemplate, back);
  ValueTextScript* value = number ? number->getComponent<ValueTextScript>() : nullptr;
  if (!value) return nullptr;
  value->owner = owner;
  value->offset = offset;
  value->critical = critical;
  value->farmhandHit = farmhandHit;
  if (furrow::ui::Text* label = value->valueText.get()) label->setText(text);
  // Placed here so that the number does not wait for its first late update to reach its owner.
  value->PlaceNow();
  return value;
}

void ValueTextScript::PlaceNow() {
  if (furrow::Entity* o = owner.get()) {
    // Remembered while the owner exists, because this is the only position left once it is gone.
    lastPos = o->transform().position();
    seen = true;
  }
  // Without an owner ever seen, lastPos is still the world origin, so the number is left where the
  // template put it.
  if (!seen) return;
  // Looks the rectangle up itself, so placing does not depend on onStart having filled rectTrans.
  furrow::ui::RectTransform* r = rectTrans ? rectTrans.get() : entity().getComponent<furrow::ui::RectTransform>();
  const furrow::Camera* cam = furrow::Camera::main(engine());
  if (!r || !cam) return;
  r->setScreenPosition(furrow::Vec2(cam->worldToScreenPoint(lastPos)), offset);
}

void ValueTextScript::onLateUpdate() { PlaceNow(); }

void ValueTextScript::DestroyText() { engine().destroy(&entity()); }

void ValueTextScript::visitFields(furrow::FieldVisitor& v) {
  v.field("rectTrans", rectTrans);
  v.field("owner", owner);
  v.field("valueText", valueText);
  v.field("offset", offset);
  v.field("critical", critical);
  v.state("lastPos", lastPos);
}
