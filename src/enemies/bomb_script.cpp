/*
 * Takes a bomb from its burning fuse to the blast. The start sizes disc, trigger sphere and danger
 * mark from the same radius and copies the damage from the EnemyBulletScript beside it. When the
 * fuse has burnt down, onUpdate starts FadeTo, which ends by calling Blow. Meanwhile the trigger
 * callbacks keep playerInRadius current for Blow to read.
 */
#include "enemies/bomb_script.h"

#include <algorithm>
#include <string_view>
#include <vector>

#include "battle/danger_area.h"
#include "enemies/enemy_bullet_script.h"
#include "platform/anim/animator.h"
#include "platform/core/engine.h"
#include "platform/physics/sphere_collider.h"
#include "platform/render/decal.h"
#include "player/player_script.h"

using furrow::Entity;
using furrow::Vec3;

namespace {

// A countdown that has run out is parked here: the fuse burns once.
constexpr float kSpent = 999.f;
// The circle fades out over this long before the blast.
constexpr float kFadeSeconds = 0.1f;

void decalsUnder(Entity& e, std::vector<furrow::Decal*>& out) {
  e.getComponentsInChildren<furrow::Decal>(out);
}

}  // namespace

void BombScript::onStart() {
  countdown = timeToExplode;
  if (Entity* disc = radiusTransform.get()) disc->transform().setLocalScale(Vec3(2.f * radius, 0.01f, 2.f * radius));
  if (Entity* f = fill.get()) f->transform().setLocalScale(Vec3(0.f, 0.f, 1.f));
  anim = entity().getComponent<furrow::Animator>();
  if (auto* shot = entity().getComponent<EnemyBulletScript>()) {
    damage = shot->damage;
    if (shot->enabled()) shot->setEnabled(false);
  }
  // A sphere that is not a trigger keeps its own size.
  if (auto* sphere = entity().getComponent<furrow::SphereCollider>(); sphere && sphere->isTrigger())
    sphere->setRadius(radius);
  if (auto* area = entity().getComponent<DangerArea>()) {
    area->radius = radius;
    area->length = 0.f;
    area->setEnabled(true);
  }
}

void BombScript::onUpdate() {
  if (countdown >= kSpent) return;
  countdown -= engine().time().deltaTime();
  if (Entity* f = fill.get()) {
    // With 1 of 4 seconds left, 1 - 0.25 = 0.75 of the circle is filled; a fuse of zero counts as
    // fully burnt.
    const float burnt = timeToExplode > 0.f ? std::clamp(1.f - countdown / timeToExplode, 0.f, 1.f) : 1.f;
    f->transform().setLocalScale(Vec3(burnt, burnt, 1.f));
  }
  if (countdown <= 0.f) {
    // Parked before the routine starts, so the updates during the fade return early and no second
    // fade begins.
    countdown = kSpent;
    startRoutine(FadeTo(0.f, kFadeSeconds));
  }
}

// Fades the decals under the disc, then blows. The end is tested before the step, so the final
// opacity gets a frame of its own: with frames of 0.04 seconds and a duration of 0.1, k runs 0.4,
// 0.8, 1, and the blast comes on the fourth pass. A duration of zero blows at once.
furrow::Routine BombScript::FadeTo(float targetOpacity, float duration) {
  std::vector<furrow::Decal*> decals;
  if (Entity* disc = radiusTransform.get()) decalsUnder(*disc, decals);
  std::vector<float> start;
  // Same order as decals, so each one fades from its own opacity: one that starts at 0.8 stands at
  // 0.4 halfway to zero.
  for (const furrow::Decal* d : decals) start.push_back(d->material.opacity);
  float t = 0.f;
  for (;;) {
    if (t >= duration) {
      Blow();
      co_return;
    }
    t += engine().time().deltaTime();
    const float k = duration > 0.f ? std::clamp(t / duration, 0.f, 1.f) : 1.f;
    for (std::size_t i = 0; i < decals.size(); ++i)
      decals[i]->material.opacity = start[i] + (targetOpacity - start[i]) * k;
    co_await furrow::wait::nextFrame();
  }
}

void BombScript::Blow() {
  exploded = true;
  if (auto* area = entity().getComponent<DangerArea>()) area->setEnabled(false);
  if (anim) anim->setTrigger("explode");
  // The flag is read after the fade, so a farmhand that steps out while the circle fades is not
  // hurt.
  if (playerInRadius && PlayerScript::player) PlayerScript::player->TakeDamage(damage, &entity());
}

void BombScript::onTriggerEnter(const furrow::TriggerEvent& e) {
  if (std::string_view(e.otherTag) == "Player") playerInRadius = true;
}

void BombScript::onTriggerExit(const furrow::TriggerEvent& e) {
  if (std::string_view(e.otherTag) == "Player") playerInRadius = false;
}

void BombScript::DestroyBomb() {
  engine().destroy(&entity());
}

void BombScript::visitFields(furrow::FieldVisitor& v) {
  v.field("radius", radius);
  v.field("timeToExplode", timeToExplode);
  v.state("countdown", countdown);
  v.state("playerInRadius", playerInRadius);
  v.state("damage", damage);
  v.field("radiusTransform", radiusTransform);
  v.field("fill", fill);
  v.state("anim", anim);
  v.state("exploded", exploded);
}

std::string BombScript::validate() const {
  if (radius <= 0.f) return "radius must be above 0";
  return {};
}
