/*
 * Burns down a peel's delay and deals its blast. The start sizes marker, box and danger mark from
 * the same radius; the updates count down, grow the fill and at zero set the "explode" trigger.
 * Damage and removal wait for DealDamageToPlayer and FinishSummon, which are registered as
 * operations for the clip to call.
 */
#include "enemies/banana_peel_script.h"

#include <algorithm>
#include <cmath>

#include "battle/danger_area.h"
#include "enemies/enemy_cursed_banana.h"
#include "enemies/enemy_health_script.h"
#include "platform/anim/animator.h"
#include "platform/core/engine.h"
#include "platform/physics/box_collider.h"
#include "player/player_script.h"

using furrow::Entity;
using furrow::Vec3;

namespace {

// A countdown parked here makes onUpdate return early, so the trigger is set once. A delay has to
// be shorter than this to burn at all.
constexpr float kSpent = 999.f;

}  // namespace

void BananaPeelScript::onStart() {
  countdown = timeToExplode;
  if (Entity* marker = radiusTransform.get())
    marker->transform().setLocalScale(Vec3(2.f * radius, 2.f * radius, 1.f));
  if (Entity* f = fill.get()) f->transform().setLocalScale(Vec3(0.f, 0.f, 1.f));
  anim = entity().getComponent<furrow::Animator>();
  // The blast box is as wide as the marker, whatever radius the banana gave.
  if (auto* box = dynamic_cast<furrow::BoxCollider*>(coll.get())) {
    const Vec3 s = box->size();
    // The box keeps its own height; a radius of 1.5 makes it 3 wide and 3 deep.
    box->setSize(Vec3(2.f * radius, s.y, 2.f * radius));
  }
  // The marker is a square: the circle round it covers its corners.
  if (auto* area = entity().getComponent<DangerArea>()) {
    // Half the square's diagonal: a radius of 1.5 gives about 2.12.
    area->radius = radius * std::sqrt(2.f);
    area->length = 0.f;
    area->setEnabled(true);
  }
}

void BananaPeelScript::onUpdate() {
  if (countdown >= kSpent) return;
  countdown -= engine().time().deltaTime();
  if (Entity* f = fill.get()) {
    // The share of the delay gone by: with 0.3 of 1.5 seconds left, 1 - 0.2 = 0.8. A delay of zero
    // counts as full and is not divided by.
    const float k = timeToExplode > 0.f ? std::clamp(1.f - countdown / timeToExplode, 0.f, 1.f) : 1.f;
    f->transform().setLocalScale(Vec3(k, k, 1.f));
  }
  if (countdown <= 0.f) {
    countdown = kSpent;
    exploding = true;
    if (anim) anim->setTrigger("explode");
  }
}

bool BananaPeelScript::FarmhandInside() const {
  if (!coll || !PlayerScript::player) return false;
  return coll->bounds().contains(PlayerScript::player->transform().position());
}

void BananaPeelScript::DealDamageToPlayer() {
  if (auto* area = entity().getComponent<DangerArea>()) area->setEnabled(false);
  if (FarmhandInside()) PlayerScript::player->TakeDamage(damage, &entity());
}

void BananaPeelScript::FinishSummon() {
  if (Entity* s = summoner.get()) {
    const auto* health = s->getComponent<EnemyHealthScript>();
    // A summoner whose health has run out stays as it is; one without a health component counts as
    // living.
    if (!health || health->health > 0.f)
      if (auto* banana = s->getComponent<EnemyCursedBanana>()) banana->SetIdle();
  }
  engine().destroy(&entity());
}

void BananaPeelScript::visitFields(furrow::FieldVisitor& v) {
  v.field("radius", radius);
  v.field("timeToExplode", timeToExplode);
  v.state("countdown", countdown);
  v.field("damage", damage);
  v.state("anim", anim);
  v.field("coll", coll);
  v.field("summoner", summoner);
  v.field("radiusTransform", radiusTransform);
  v.field("fill", fill);
  v.state("exploding", exploding);
}
