/*
 * Turns a projectile's child into a puddle of its own that hurts and then dries up. The start
 * takes over the damage, leaves the projectile and settles the size; the updates count down the
 * lifespan and deal damage while the farmhand is inside.
 */
#include "enemies/damaging_goo_script.h"

#include <algorithm>

#include "battle/danger_area.h"
#include "enemies/enemy_bullet_script.h"
#include "platform/core/engine.h"
#include "platform/physics/collider.h"
#include "player/player_script.h"

using furrow::Vec3;

void DamagingGooScript::onStart() {
  if (furrow::Entity* parent = transform().parent()) {
    if (auto* shot = parent->getComponent<EnemyBulletScript>()) {
      damage = shot->damage;
      // Detached first, or destroying the projectile would take the puddle along.
      transform().setParent(nullptr);
      engine().destroy(parent);
    }
  }
  // One number for both axes: a scale of 1 by 1 ends between 0.5 and 1.5, still even.
  const float r = engine().random().range(-0.5f, 0.5f);
  transform().setLocalScale(transform().localScale() + Vec3(r, 0.f, r));
  // The danger mark covers the puddle as it has come out.
  if (auto* mark = entity().getComponent<DangerArea>(); mark && coll) {
    const furrow::Bounds b = coll->bounds();
    mark->radius = std::max(b.extents.x, b.extents.z);
  }
}

bool DamagingGooScript::FarmhandInside() const {
  if (!coll || !PlayerScript::player) return false;
  return coll->bounds().contains(PlayerScript::player->transform().position());
}

void DamagingGooScript::onUpdate() {
  lifespan -= engine().time().deltaTime();
  if (lifespan <= 0.f) {
    engine().destroy(&entity());
    return;
  }
  // The farmhand's own invulnerability after a hit spaces the bites.
  if (FarmhandInside()) PlayerScript::player->TakeDamage(damage / 2, &entity());
}

void DamagingGooScript::visitFields(furrow::FieldVisitor& v) {
  v.field("coll", coll);
  v.field("damage", damage);
  v.field("lifespan", lifespan);
}
