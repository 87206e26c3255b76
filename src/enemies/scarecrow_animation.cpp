#include "enemies/scarecrow_animation.h"

#include "enemies/enemy_health_script.h"
#include "enemies/scarecrow_script.h"
#include "platform/core/entity.h"

void ScarecrowAnimation::FindRoot() {
  if (furrow::Entity* parent = transform().parent()) {
    ehs = parent->getComponent<EnemyHealthScript>();
    ss = parent->getComponent<ScarecrowScript>();
  }
}

void ScarecrowAnimation::onStart() {
  FindRoot();
}

// The clips may call before this component's first start: each looks the root up if need be.
void ScarecrowAnimation::Dead() {
  if (!ehs) FindRoot();
  if (ehs) ehs->Dead();
}

void ScarecrowAnimation::Throw() {
  if (!ss) FindRoot();
  if (ss) ss->ThrowBullet();
}

void ScarecrowAnimation::EndThrow() {
  if (!ss) FindRoot();
  if (ss) ss->EndThrow();
}

void ScarecrowAnimation::visitFields(furrow::FieldVisitor& v) {
  v.state("ehs", ehs);
  v.state("ss", ss);
}
