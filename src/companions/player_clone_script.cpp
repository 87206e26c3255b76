/*
 * Runs the farmhand's short-lived clone: it picks the nearest enemy at intervals, turns to it, and
 * throws on a countdown until its lifetime is over. As with the pets, the countdown only sets an
 * animator trigger, and the projectile is launched separately by ThrowWeapon. Searching and
 * shooting have their own timers, so the clone keeps aiming at its chosen target between searches.
 */
#include "companions/player_clone_script.h"

#include "companions/companion_shot.h"
#include "platform/anim/animator.h"
#include "platform/core/engine.h"
#include "platform/core/entity.h"
#include "platform/physics/rigid_body.h"
#include "player/bullet_script.h"
#include "player/player_abilities.h"
#include "player/player_script.h"
#include "shell/object_pooler.h"

using furrow::Entity;
using furrow::Vec3;

void PlayerCloneScript::onUpdate() {
  const float dt = engine().time().deltaTime();
  checkCountdown -= dt;
  if (checkCountdown <= 0.f) {
    checkCountdown = checkTimer;
    potentialTarget = FindNearestEnemy();
    // A search that finds nothing leaves the earlier target in place.
    if (potentialTarget) selectedTarget = potentialTarget;
  }

  if (Entity* target = selectedTarget.get()) {
    // Runs only while there is a target, so time spent without one does not bring the next throw
    // closer.
    shootCountdown -= dt;
    const Vec3 here = transform().position();
    const Vec3 there = target->transform().position();
    const Vec3 flat(there.x - here.x, 0.f, there.z - here.z);
    // A target straight above or below gives no heading, so the clone keeps its last rotation.
    if (glm::length(flat) > 1e-5f) {
      lookDir = glm::normalize(flat);
      transform().setRotation(furrow::lookRotation(lookDir));
    }
    if (shootCountdown <= 0.f) {
      shootCountdown = firerate;
      if (furrow::Animator* a = anim.get()) a->setTrigger("enemy");
    }
  }

  timerCounter += dt;
  // The lifetime runs whether or not there is a target.
  if (timerCounter > timerLimit) engine().destroy(&entity());
}

// Returns nullptr when no entity has the tag; on equal distances the first one found wins.
Entity* PlayerCloneScript::FindNearestEnemy() const {
  const Vec3 here = transform().position();
  Entity* best = nullptr;
  float bestDistance = 0.f;
  for (Entity* e : engine().findAllWithTag("Enemy")) {
    const float d = glm::distance(here, e->transform().position());
    if (!best || d < bestDistance) {
      best = e;
      bestDistance = d;
    }
  }
  return best;
}

void PlayerCloneScript::ThrowWeapon() {
  // Only the first muzzle is used, and an empty list throws nothing.
  if (!shootpoints.empty()) Shoot(shootpoints.front().get());
}

void PlayerCloneScript::FinishThrow() {
  // With a target still selected no trigger is set, so the clone goes idle only once its target is
  // gone.
  if (!selectedTarget)
    if (furrow::Animator* a = anim.get()) a->setTrigger("idle");
}

void PlayerCloneScript::Shoot(Entity* spTransform) {
  BulletScript* bs = LaunchCompanionShot(entity(), "pb", spTransform, bulletSpeed, bullet);
  if (!bs) return;
  // Its throws neither bounce, pierce nor stun, and carry exactly its power. Of the farmhand's kill
  // effects they keep the explosion, the drain and the clone; not the homing, which follows the
  // farmhand's own target.
  ShotModifiers shot;
  // Read at every throw, so a change in the farmhand's abilities shows in the clone's next
  // projectile; without a farmhand the modifiers keep their defaults.
  if (const PlayerScript* farmhand = PlayerScript::player) {
    const ShotModifiers& own = farmhand->abilities().shots;
    shot.explosive = own.explosive;
    shot.drain = own.drain;
    shot.clone = own.clone;
  }
  // Replaces the whole set, so no modifiers from the pooled projectile's earlier use remain.
  bs->shot = shot;
  bs->damage = power;
  bs->critical = false;
  bs->thrower = Thrower::Clone;
  bs->BeginFlight();
}

void PlayerCloneScript::visitFields(furrow::FieldVisitor& v) {
  v.state("bullet", bullet);
  v.field("bulletSpeed", bulletSpeed);
  v.state("firerate", firerate);
  v.state("shootCountdown", shootCountdown);
  v.field("power", power);
  v.field("anim", anim);
  v.state("lookDir", lookDir);
  v.field("potentialTarget", potentialTarget);
  v.field("selectedTarget", selectedTarget);
  v.state("checkTimer", checkTimer);
  v.state("checkCountdown", checkCountdown);
  v.field("shootpoints", shootpoints);
  v.state("timerCounter", timerCounter);
  v.state("timerLimit", timerLimit);
}
