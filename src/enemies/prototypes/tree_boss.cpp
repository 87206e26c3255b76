/*
 * Drives a boss that faces the farmhand on every update and chooses by distance between `Strike`
 * and `Shoot`. Each attack has its own timer, which grows only while its side of `meleeRange`
 * applies. Shots come from the shared object pool, while a strike hurts the farmhand directly.
 */
#include "enemies/prototypes/tree_boss.h"

#include "platform/anim/animator.h"
#include "platform/core/engine.h"
#include "platform/core/entity.h"
#include "platform/physics/rigid_body.h"
#include "player/bullet_script.h"
#include "player/player_script.h"
#include "shell/object_pooler.h"

using furrow::Entity;
using furrow::Vec3;

void Tree_Boss::onStart() {
  anim = entity().getComponent<furrow::Animator>();
  // The animator may sit on the boss itself or on its child named "Model".
  if (!anim)
    if (Entity* model = transform().find("Model")) anim = model->getComponent<furrow::Animator>();
  Player = prototypes::FarmhandEntity(engine());
}

void Tree_Boss::onUpdate() {
  if (!Player) Player = prototypes::FarmhandEntity(engine());
  const Entity* player = Player.get();
  if (!player) return noFarmhand.Wait(*this, "Tree_Boss", "no farmhand to face");
  noFarmhand.Resume();
  const float dt = engine().time().deltaTime();
  const Vec3 p = player->transform().position();
  currDistance = glm::length(p - transform().position());
  // Looking at the farmhand's x and z but at the boss's own height keeps the boss from tilting.
  transform().lookAt(Vec3(p.x, transform().position().y, p.z));
  // Crossing the range pauses a timer and does not clear it: with `meleeStart` at 1.5 and
  // `meleeSpeed` at 2, a farmhand who leaves and returns is struck after another 0.5 s.
  if (currDistance <= meleeRange) {
    meleeStart += dt;
    if (meleeStart >= meleeSpeed) {
      Strike();
      meleeStart = 0.f;
    }
  } else {
    shootStart += dt;
    if (shootStart >= shootTimer) {
      // Cleared before the shot, so a shot that fails for want of a point or pool also waits the
      // full `shootTimer`.
      shootStart = 0.f;
      Shoot();
    }
  }
}

void Tree_Boss::Strike() {
  if (anim) anim->setTrigger("Attack");
  if (Entity* point = ShootPoint.get(); point && TreeBranch)
    engine().instantiate(*TreeBranch.resolved, point);
  else
    noShootPoint.Wait(*this, "Tree_Boss", "no shoot point or branch for a strike");
  // The damage depends on neither the animator nor the branch. The distance is not tested again,
  // as `onUpdate` checked it just before the call.
  if (PlayerScript::player) PlayerScript::player->TakeDamage(kStrikeDamage, &entity());
}

void Tree_Boss::Shoot() {
  const Entity* point = ShootPoint.get();
  if (!point) return noShootPoint.Wait(*this, "Tree_Boss", "no shoot point to shoot from");
  if (!ObjectPooler::Instance) return noPool.Wait(*this, "Tree_Boss", "no object pool");
  noPool.Resume();
  Entity* shot = ObjectPooler::Instance->SpawnFromPool("pb", point->transform().position(), point->transform().rotation());
  // Holds the latest shot, and is emptied when the pool gives none.
  Bullets = shot ? shot->ref() : furrow::EntityRef();
  if (!shot) return;  // the pool has said why
  // The shot starts at the shoot point but flies along the boss's own forward, whatever way the
  // point is turned.
  const Vec3 velocity = transform().forward() * bulletSpeed;
  if (auto* rb = shot->getComponent<furrow::RigidBody>()) rb->setVelocity(velocity);
  if (auto* bullet = shot->getComponent<BulletScript>()) bullet->lastVelocity = velocity;
}

void Tree_Boss::visitFields(furrow::FieldVisitor& v) {
  v.field("Player", Player);
  v.field("TreeBranch", TreeBranch);
  v.state("currDistance", currDistance);
  v.field("meleeRange", meleeRange);
  v.state("meleeStart", meleeStart);
  v.field("meleeSpeed", meleeSpeed);
  v.state("Bullets", Bullets);
  v.field("ShootPoint", ShootPoint);
  v.field("bulletSpeed", bulletSpeed);
  v.state("shootStart", shootStart);
  v.field("shootTimer", shootTimer);
}
