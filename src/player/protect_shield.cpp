#include "player/protect_shield.h"

#include "battle/enemy_shot.h"
#include "platform/core/engine.h"
#include "platform/core/entity.h"
#include "platform/physics/layers.h"

void ProtectShieldPivot::onUpdate() {
  if (furrow::Entity* p = playerTransform.get()) transform().setPosition(p->transform().position());
  // A degree a frame while the game runs; a paused game holds it still.
  if (engine().time().deltaTime() > 0.f) transform().rotate(furrow::Vec3(0.f, 1.f, 0.f), 1.f);
}

void ProtectShield::onTriggerEnter(const furrow::TriggerEvent& e) {
  if (e.otherLayer != furrow::layers::kEnemyProjectile) return;
  furrow::Entity* other = e.other.get();
  if (!other) return;
  // The whole projectile goes: an enemy's projectile whose hit trigger sits on a child is the entity
  // that carries its EnemyShot; otherwise the collider's parent while that is still part of the
  // projectile, never whatever the projectile was placed under.
  furrow::Entity* target = other;
  if (EnemyShot* shot = other->getComponentInParent<EnemyShot>()) {
    target = shot->ShotEntity();
  } else {
    while (furrow::Entity* parent = target->transform().parent()) {
      if (parent->layer() != furrow::layers::kEnemyProjectile) break;
      target = parent;
    }
  }
  target->setActive(false);
}
