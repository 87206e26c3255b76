#include "enemies/lunge_telegraph.h"

#include <algorithm>

#include "enemies/enemy_chase.h"
#include "enemies/enemy_health_script.h"
#include "platform/anim/animator.h"
#include "platform/core/engine.h"
#include "platform/core/entity.h"
#include "platform/render/decal.h"

using furrow::Entity;
using furrow::Vec3;

namespace {

// Just above the floor, so the marker never flickers with it.
constexpr float kLift = 0.03f;

void setOpacity(furrow::EntityRef& e, float opacity) {
  if (Entity* x = e.get())
    if (auto* d = x->getComponent<furrow::Decal>()) d->material.opacity = opacity;
}

}  // namespace

void LungeTelegraph::onStart() {
  chase = entity().getComponent<EnemyChase>();
  ehs = entity().getComponent<EnemyHealthScript>();
  anim = chase && chase->anim ? chase->anim.get() : nullptr;
  if (!anim)
    if (Entity* model = transform().find("Model")) anim = model->getComponent<furrow::Animator>();
  hasAimingParameter = anim && !aimingParameter.empty() && anim->hasParameter(aimingParameter);

  // The strip covers the ground the rush will cross: lungeSpeed x lungeTravelTimer ahead.
  const float reach = chase ? std::max(0.f, chase->lungeSpeed * chase->lungeTravelTimer) : 0.f;
  const float length = std::max(0.1f, reach - startDistance);
  if (Entity* s = strip.get()) {
    s->transform().setLocalPosition(Vec3(0.f, kLift, startDistance + length * 0.5f));
    s->transform().setLocalEulerAngles(Vec3(90.f, 0.f, 0.f));
    s->transform().setLocalScale(Vec3(width, length, 1.f));
  }
  if (Entity* h = head.get()) {
    h->transform().setLocalPosition(Vec3(0.f, kLift * 2.f, startDistance + length));
    h->transform().setLocalEulerAngles(Vec3(90.f, 0.f, 0.f));
    h->transform().setLocalScale(Vec3(width * 2.4f, width * 2.4f, 1.f));
  }
  Show(false);
}

void LungeTelegraph::onLateUpdate() {
  const EnemyChase* c = chase.get();
  const EnemyHealthScript* h = ehs.get();
  const EnemyChase::LungePhase phase = c ? c->Phase() : EnemyChase::LungePhase::None;
  const bool aiming = phase == EnemyChase::LungePhase::Aiming;
  const bool locked = phase == EnemyChase::LungePhase::Waiting;
  const bool alive = !h || (h->health > 0.f && !h->IsDead());
  // A stun's first phase only stops the walking: the lunge cycle runs on and its rush will come, so
  // the warning stays. Its second phase holds the cycle itself, and the warning goes.
  const bool held = c && !c->canLunge;
  Show((aiming || locked) && alive && !held);
  if (showing) {
    const float opacity = locked ? lockedOpacity : aimOpacity;
    setOpacity(strip, opacity);
    setOpacity(head, opacity);
  }
}

void LungeTelegraph::Show(bool on) {
  if (Entity* l = line.get())
    if (l->activeSelf() != on) l->setActive(on);
  if (furrow::Animator* a = hasAimingParameter ? anim.get() : nullptr)
    if (a->getBool(aimingParameter) != on) a->setBool(aimingParameter, on);
  showing = on;
}

void LungeTelegraph::visitFields(furrow::FieldVisitor& v) {
  v.field("line", line);
  v.field("strip", strip);
  v.field("head", head);
  v.field("width", width);
  v.field("startDistance", startDistance);
  v.field("aimOpacity", aimOpacity);
  v.field("lockedOpacity", lockedOpacity);
  v.field("aimingParameter", aimingParameter);
  v.state("showing", showing);
}
