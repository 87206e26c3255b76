/*
 * Passes clip events on to the health and thrower components of the parent entity, which FindRoot
 * looks up and stores; a handler whose reference is still empty looks again, and does nothing if
 * there is none.
 */
#include "enemies/enemy_animation.h"

#include "enemies/enemy_health_script.h"
#include "enemies/enemy_ranged.h"
#include "platform/core/entity.h"

void EnemyAnimation::FindRoot() {
  if (furrow::Entity* parent = transform().parent()) {
    ehs = parent->getComponent<EnemyHealthScript>();
    er = parent->getComponent<EnemyRanged>();
  }
}

void EnemyAnimation::onStart() {
  FindRoot();
}

void EnemyAnimation::Dead() {
  if (!ehs) FindRoot();  // the clip may end before this component's first start
  if (ehs) ehs->Dead();
}

void EnemyAnimation::Throw() {
  if (!er) FindRoot();
  if (er) er->ThrowBullet();
}

void EnemyAnimation::EndThrow() {
  if (!er) FindRoot();
  if (er) er->EndThrow();
}

void EnemyAnimation::visitFields(furrow::FieldVisitor& v) {
  v.state("ehs", ehs);
  v.state("er", er);
}
