/*
 * Runs a shooter that finds the farmhand, turns and times itself through `SightStep`, and tests
 * one ray ahead. When the ray sees the farmhand and the timer is full, `Shoot` takes a projectile
 * from the shared object pool and sets it flying.
 */
#include "enemies/prototypes/targetscript.h"

#include "platform/core/engine.h"
#include "platform/core/entity.h"
#include "platform/physics/rigid_body.h"
#include "player/bullet_script.h"
#include "shell/object_pooler.h"

using furrow::Entity;
using furrow::Vec3;

namespace {
constexpr float kShotTimer = 2.f;
// Wall bounces of a shot.
constexpr int kShotBounces = 3;
}  // namespace

void targetscript::onStart() { Player = prototypes::FarmhandEntity(engine()); }

void targetscript::onUpdate() {
  if (!Player) Player = prototypes::FarmhandEntity(engine());
  Entity* player = Player.get();
  if (!player) return noFarmhand.Wait(*this, "targetscript", "no farmhand to look for");
  noFarmhand.Resume();
  prototypes::SightStep(*this, *player, currRange, timep);
  // The timer has already grown by now, so after 2 s or more out of sight the first frame that
  // sees the farmhand shoots at once.
  if (!prototypes::RaySeesPlayer(*this, transform().forward(), heightMultiplier, sightDist)) return;
  // Aiming comes before `Shoot`, which takes the rotation and velocity of the shot from this
  // transform.
  transform().lookAt(player->transform().position());
  if (timep >= kShotTimer) {
    Shoot();
    timep = 0.f;
  }
}

void targetscript::Shoot() {
  // The caller still zeroes the timer after this return, so a missing pool is tried again 2 s
  // later.
  if (!ObjectPooler::Instance) return noPool.Wait(*this, "targetscript", "no object pool");
  noPool.Resume();
  // An unknown tag is said by the pool itself.
  Entity* shot = ObjectPooler::Instance->SpawnFromPool("eb", transform().position(), transform().rotation());
  if (!shot) return;
  const Vec3 velocity = transform().forward() * bulletspeed;
  // A pooled projectile may have flown before, so its velocity and bounce count are set at every
  // shot.
  if (auto* rb = shot->getComponent<furrow::RigidBody>()) rb->setVelocity(velocity);
  if (auto* bullet = shot->getComponent<BulletScript>()) {
    bullet->lastVelocity = velocity;
    bullet->shot.ricochet = kShotBounces;
  }
}

void targetscript::visitFields(furrow::FieldVisitor& v) {
  v.field("heightMultiplier", heightMultiplier);
  v.field("sightDist", sightDist);
  v.state("currRange", currRange);
  v.field("timep", timep);
  v.field("bulletspeed", bulletspeed);
  v.state("Player", Player);
}
