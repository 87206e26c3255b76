/*
 * Shared launch step for pets and clones: takes a projectile from the pool and gives it its
 * velocity, leaving damage, thrower and BeginFlight to the caller.
 */
#include "companions/companion_shot.h"

#include "platform/core/entity.h"
#include "platform/physics/rigid_body.h"
#include "player/bullet_script.h"
#include "shell/object_pooler.h"

using furrow::Entity;
using furrow::Vec3;

BulletScript* LaunchCompanionShot(Entity& shooter, const std::string& poolTag, Entity* spTransform, float speed,
                                  furrow::EntityRef& bullet) {
  ObjectPooler* pool = ObjectPooler::Instance;
  if (!pool || !spTransform) return nullptr;
  const Vec3 muzzle = spTransform->transform().position();
  Entity* b = pool->SpawnFromPool(poolTag, muzzle, spTransform->transform().rotation());
  // Assigned before the check, so a failed spawn clears the caller's old reference.
  bullet = b;
  if (!b) return nullptr;
  BulletScript* bs = b->getComponentInChildren<BulletScript>(true);
  if (!bs) return nullptr;
  const Vec3 away = muzzle - shooter.transform().position();
  // A muzzle on the shooter's centre gives no direction, and normalising a zero vector would yield
  // NaN.
  const Vec3 v = (glm::length(away) > 1e-5f ? glm::normalize(away) : shooter.transform().forward()) * speed;
  if (furrow::RigidBody* body = bs->rb.get()) body->setVelocity(v);
  bs->lastVelocity = v;
  return bs;
}
