#include "enemies/enemy_animation.h"

#include "enemies/enemy_health_script.h"
#include "platform/core/entity.h"

void EnemyAnimation::FindRoot() {
  if (furrow::Entity* parent = transform().parent()) ehs = parent->getComponent<EnemyHealthScript>();
}

void EnemyAnimation::onStart() {
  FindRoot();
}

void EnemyAnimation::Dead() {
  if (!ehs) FindRoot();  // the clip may end before this component's first start
  if (ehs) ehs->Dead();
}

void EnemyAnimation::visitFields(furrow::FieldVisitor& v) {
  v.state("ehs", ehs);
}
