#include "enemies/mechanized_bee_animation.h"

#include "enemies/enemy_health_script.h"
#include "enemies/mechanized_bee_script.h"
#include "platform/core/entity.h"

void MechanizedBeeAnimation::FindRoot() {
  if (furrow::Entity* parent = transform().parent()) {
    ehs = parent->getComponent<EnemyHealthScript>();
    bee = parent->getComponent<MechanizedBeeScript>();
  }
}

void MechanizedBeeAnimation::onStart() {
  FindRoot();
}

// The clips may call before this component's first start: each looks the root up if need be.
void MechanizedBeeAnimation::Dead() {
  if (!ehs) FindRoot();
  if (ehs) ehs->Dead();
}

void MechanizedBeeAnimation::Throw() {
  if (!bee) FindRoot();
  if (bee) bee->ThrowBullet();
}

void MechanizedBeeAnimation::EndThrow() {
  if (!bee) FindRoot();
  if (bee) bee->EndThrow();
}

void MechanizedBeeAnimation::visitFields(furrow::FieldVisitor& v) {
  v.state("ehs", ehs);
  v.state("bee", bee);
}
