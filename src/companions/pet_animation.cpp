/*
 * Links a pet's model to the PetFollow on its direct parent: the following state goes to the
 * animator on each update, and the clip's release goes back as a shot.
 */
#include "companions/pet_animation.h"

#include "companions/pet_follow.h"
#include "platform/anim/animator.h"
#include "platform/core/entity.h"

void PetAnimation::onCreate() {
  furrow::Entity* parent = entity().transform().parent();
  ps = parent ? parent->getComponent<PetFollow>() : nullptr;
}

void PetAnimation::onUpdate() {
  const PetFollow* pet = ps.get();
  if (!pet) return;
  if (auto* a = entity().getComponent<furrow::Animator>()) a->setBool("following", pet->outOfAllowedDistance);
}

void PetAnimation::Shoot() {
  if (PetFollow* pet = ps.get()) pet->ShootWithAnim();
}
