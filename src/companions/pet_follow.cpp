/*
 * Moves a pet around its anchor and runs its attacks. Each update measures the distance to the
 * anchor, follows or wanders by it, then looks for an enemy if an attack is due. An attack only
 * sets the animator's trigger here; the projectile leaves when the clip's release reaches
 * ShootWithAnim. The fields move and isAttacking tie the parts together: an attack stops the
 * wandering, and following restores the speed.
 */
#include "companions/pet_follow.h"

#include <cmath>
#include <vector>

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

namespace {

/// Turns `pet` to look along the ground towards `point` (it stays upright).
void faceAlongGround(furrow::Transform& pet, const Vec3& point) {
  const Vec3 here = pet.position();
  const Vec3 flat(point.x - here.x, 0.f, point.z - here.z);
  if (glm::length(flat) > 1e-5f) pet.setRotation(furrow::lookRotation(glm::normalize(flat)));
}

}  // namespace

void PetFollow::onStart() {
  // Dog wins over cat, and a pet with neither flag uses the crow's pool, though only the crow flag
  // adds the burst.
  bulletPoolTag = dog ? "dogB" : cat ? "catB" : "CrowB";
  move = movSpeed;
}

void PetFollow::onUpdate() {
  const float dt = engine().time().deltaTime();
  Entity* anchor = gameObjectToFollow.get();
  if (anchor) {
    // Measured once, before any movement, so following and wandering judge the same distance in
    // this frame.
    TargetedDistance = glm::distance(anchor->transform().position(), transform().position());
    FollowAnchor(dt);
    Wander(dt);
  }
  FindClosestEnemy();
}

void PetFollow::FollowAnchor(float dt) {
  outOfAllowedDistance = TargetedDistance >= AllowedDistance;
  if (!outOfAllowedDistance) return;
  move = movSpeed;
  const Vec3 to = gameObjectToFollow->transform().position();
  faceAlongGround(transform(), to);
  const Vec3 here = transform().position();
  const float step = move * dt;
  // At speed 8 a frame of 0.016 s moves 0.128 units. A shorter remaining distance lands exactly on
  // the anchor, which prevents overshooting and also a division by zero.
  transform().setPosition(TargetedDistance <= step ? to : here + (to - here) / TargetedDistance * step);
}

void PetFollow::Wander(float dt) {
  if (TargetedDistance > AllowedDistance || isAttacking) return;
  // A new heading now and then, drawn every frame as the pet's restlessness.
  const int r = engine().random().range(0, 360);
  turnCounter += dt;
  if (turnCounter >= turnTime) {
    transform().rotate(Vec3(0.f, float(r), 0.f));
    turnCounter = 0.f;
  }
  // Wandering goes at a third of the following speed, about 2.67 units per second at the default
  // 8.
  transform().setPosition(transform().position() + transform().forward() * (move * dt / 3.f));
}

void PetFollow::FindClosestEnemy() {
  shootCountdown -= engine().time().deltaTime();
  // The countdown keeps falling while the pet follows, so it may attack in the very frame it is
  // back in range.
  if (shootCountdown > 0.f || outOfAllowedDistance) return;
  isAttacking = true;
  move = 0.f;
  // Only a pet about to attack needs to know where the enemies are.
  const std::vector<Entity*> enemies = engine().findAllWithTag("Enemy");

  const Vec3 here = transform().position();
  Entity* closest = nullptr;
  float best = 0.f;
  for (Entity* e : enemies) {
    const Vec3 d = e->transform().position() - here;
    // Squared distances order the enemies the same way and save the square root; on a tie the
    // first one found stays.
    const float squared = glm::dot(d, d);
    if (!closest || squared < best) {
      closest = e;
      best = squared;
    }
  }
  if (closest) {
    faceAlongGround(transform(), closest->transform().position());
    shootCountdown = firerate;
    if (furrow::Animator* a = anim.get()) a->setTrigger("attack");
  } else {
    // The countdown is not restarted here, so the search repeats every frame and an attack starts
    // as soon as an enemy appears.
    isAttacking = false;
    move = movSpeed;
  }
}

void PetFollow::ShootWithAnim() {
  Shoot(shootpoints.get());
  // The routine adds shots at 0.2 and 0.4 s, so the burst ends within the 0.5 s between attacks.
  if (crow) startRoutine(CrowShoot());
}

furrow::Routine PetFollow::CrowShoot() {
  co_await furrow::wait::seconds(0.2f);
  Shoot(shootpoints.get());
  co_await furrow::wait::seconds(0.2f);
  Shoot(shootpoints.get());
}

bool PetFollow::SecondSlot() const {
  const PlayerScript* farmhand = PlayerScript::player;
  // Without a farmhand this is false, and the kills count for the first slot.
  return farmhand && farmhand->abilities().pet2.get() == &entity();
}

void PetFollow::Shoot(Entity* spTransform) {
  BulletScript* bs = LaunchCompanionShot(entity(), bulletPoolTag, spTransform, bulletSpeed, bullet);
  if (!bs) return;
  bs->thrower = SecondSlot() ? Thrower::Pet2 : Thrower::Pet1;

  const float r = engine().random().value();
  bs->critical = r <= criticalRate;
  // Rounds to the nearest whole number, with halves going to the even one by default: power 15
  // gives 22.5 and so 22, power 25 gives 37.5 and so 38.
  bs->damage = bs->critical ? int(std::nearbyint(criticalDamageMultiplier * float(power))) : power;
  if (cat) {
    // The furball itself does not hurt: its explosion does, never with the critical bonus.
    bs->cat = true;
    bs->damage = 0;
    bs->critical = false;
    bs->catExplosionDamage = power;
  }
  // Called last, once thrower, damage and the cat's settings are in place on the pooled
  // projectile.
  bs->BeginFlight();
}

void PetFollow::visitFields(furrow::FieldVisitor& v) {
  v.field("dog", dog);
  v.field("cat", cat);
  v.field("crow", crow);
  v.field("gameObjectToFollow", gameObjectToFollow);
  v.field("AllowedDistance", AllowedDistance);
  v.state("TargetedDistance", TargetedDistance);
  v.state("outOfAllowedDistance", outOfAllowedDistance);
  v.field("movSpeed", movSpeed);
  v.state("move", move);
  v.field("turnTime", turnTime);
  v.state("turnCounter", turnCounter);
  v.field("shootpoints", shootpoints);
  v.state("isAttacking", isAttacking);
  v.state("bulletPoolTag", bulletPoolTag);
  v.state("bullet", bullet);
  v.state("bulletSpeed", bulletSpeed);
  v.state("firerate", firerate);
  v.state("shootCountdown", shootCountdown);
  v.field("power", power);
  v.field("criticalDamageMultiplier", criticalDamageMultiplier);
  v.field("criticalRate", criticalRate);
  v.field("anim", anim);
}
