/*
 * Lays a beam over its parent marker and hurts the farmhand on touch. onCreate takes the thrower
 * and the danger mark from the marker's TrajectoryScript; afterwards canDoDamage gates the hits,
 * while the mark follows StillDangerous, which a subclass can override.
 */
#include "enemies/cugunber_laser.h"

#include "battle/danger_area.h"
#include "enemies/enemy_ranged.h"
#include "enemies/trajectory_script.h"
#include "platform/core/engine.h"
#include "platform/physics/collider.h"
#include "platform/physics/layers.h"
#include "player/player_script.h"

void CugunberLaser::onCreate() {
  if (furrow::Entity* parent = transform().parent())
    if (auto* marker = parent->getComponent<TrajectoryScript>()) {
      er = marker->er;
      danger = marker->Danger();
    }
  // The beam takes the marker's place exactly: the marker's pose and size are its own.
  transform().setLocalPosition(furrow::Vec3(0.f));
  transform().setLocalRotation(furrow::identityRotation());
  transform().setLocalScale(furrow::Vec3(1.f));
  // Copied once: a later change to the thrower's damage does not reach this beam. Without a
  // thrower it stays 0.
  if (er) damage = er->damage;
  if (!coll) coll = entity().getComponent<furrow::Collider>();
}

bool CugunberLaser::IsFarmhand(const furrow::TriggerEvent& e) {
  if (e.otherLayer != furrow::layers::kPlayer || !PlayerScript::player) return false;
  const furrow::Entity* other = e.other.get();
  // Searching up through the parents lets a collider on a child of the farmhand count as well.
  return other && other->getComponentInParent<PlayerScript>() == PlayerScript::player;
}

void CugunberLaser::onTriggerEnter(const furrow::TriggerEvent& e) {
  if (canDoDamage && IsFarmhand(e)) PlayerScript::player->TakeDamage(damage, &entity());
}

void CugunberLaser::DisableDamage() {
  // Cleared first, because UpdateDanger reads it through StillDangerous.
  canDoDamage = false;
  UpdateDanger();
}

void CugunberLaser::UpdateDanger() {
  if (DangerArea* d = danger.get()) d->setEnabled(StillDangerous());
}

void CugunberLaser::DestroySelf() {
  furrow::Entity* parent = transform().parent();
  // A beam without a parent removes just itself.
  engine().destroy(parent ? parent : &entity());
}

void CugunberLaser::visitFields(furrow::FieldVisitor& v) {
  v.state("er", er);
  v.field("coll", coll);
  v.state("canDoDamage", canDoDamage);
  v.state("damage", damage);
}
