#include "player/bullet_script.h"

#include <cmath>

#include "platform/core/engine.h"
#include "platform/core/entity.h"
#include "platform/physics/collider.h"
#include "platform/core/time.h"
#include "platform/physics/layers.h"
#include "platform/physics/physics_world.h"
#include "platform/physics/rigid_body.h"
#include "player/explosion_bullet.h"
#include "player/player_movement.h"
#include "player/player_script.h"
#include "player/player_vitals.h"
#include "shell/audio_manager.h"

namespace {

/// A copy of `t` at a world pose, under `parent` when given; nullptr when the template is not set.
furrow::Entity* createAt(furrow::Engine& engine, const furrow::TemplateRef& t, const furrow::Vec3& position,
                         const furrow::Quat& rotation, furrow::Entity* parent = nullptr) {
  if (!t.resolved) return nullptr;
  return engine.instantiate(*t.resolved, position, rotation, parent);
}

/// The template's own rotation (an explosion keeps the turn it was made with).
furrow::Quat templateRotation(const furrow::TemplateRef& t) {
  return t.resolved ? t.resolved->root().transform().localRotation() : furrow::identityRotation();
}

/// Moves `from` towards `to` by at most `maxStep`.
furrow::Vec3 moveTowards(const furrow::Vec3& from, const furrow::Vec3& to, float maxStep) {
  const furrow::Vec3 d = to - from;
  const float len = glm::length(d);
  if (len <= maxStep || len == 0.f) return to;
  return from + d / len * maxStep;
}

}  // namespace

void BulletScript::BeginFlight() { trackingTimer = 0.f; }

void BulletScript::onCreate() {
  rb = entity().getComponent<furrow::RigidBody>();
}

void BulletScript::onEnable() {
  // Every flight from the pool homes for its own full second.
  trackingTimer = 0.f;
}

void BulletScript::onUpdate() {
  const float dt = engine().time().deltaTime();
  if (canRotate && mesh) mesh->transform().rotate(rotateAmount * dt);

  PlayerScript* player = PlayerScript::player;
  // Standing time (pause, the level-up choice) holds the homing too.
  const PlayerMovement* thrower = player ? &player->movement() : nullptr;
  if (shot.tracking && thrower && thrower->selectedTarget && dt > 0.f) {
    if (trackingTimer < trackingTimerLimit) {
      trackingTimer += dt;
      const furrow::Vec3 target = thrower->selectedTarget->transform().position();
      transform().setPosition(moveTowards(transform().position(), target, thrower->bulletSpeed / 40.f));
    }
    if (trackingTimer >= trackingTimerLimit) shot.tracking = false;
  }
}

void BulletScript::HitEnemy(furrow::Entity& enemy, furrow::Component* hitCollider, float healthBefore) {
  if (!enemy.compareTag("Enemy")) return;
  furrow::Engine& eng = engine();
  const furrow::Vec3 enemyPos = enemy.transform().position();

  if (shot.stun) {
    float height = 0.f;
    if (auto* coll = dynamic_cast<furrow::Collider*>(hitCollider)) height = coll->bounds().size().y;
    createAt(eng, stunPrefab, enemyPos + furrow::Vec3(0.f, height, 0.f), furrow::identityRotation(), &enemy);
  }

  if (!shot.pierce) entity().setActive(false);

  // A hit that should kill (the carried damage, without the enemy's spread) sets off the kill effects.
  if (!(healthBefore > float(damage))) {
    if (shot.explosive) {
      if (furrow::Entity* ex = createAt(eng, explosionPrefab, enemyPos, templateRotation(explosionPrefab)))
        if (auto* eb = ex->getComponentInChildren<ExplosionBullet>(true)) {
          eb->damage = damage;
          eb->thrower = thrower;
        }
    }
    if (shot.drain && PlayerScript::player) {
      PlayerVitals& v = PlayerScript::player->vitals();
      v.HealPlayer(int(std::nearbyint(v.healModifier * float(v.healthMax / 15))));
    }
    // The draw is made whether or not a clone template is set, so that a run's draws do not depend on it.
    if (shot.clone && eng.random().value() > 0.15f && clonePrefab) {
      // The clone throws at half this damage; the clone's own component takes it by name.
      if (furrow::Entity* clone =
              createAt(eng, clonePrefab, furrow::Vec3(enemyPos.x, 0.5f, enemyPos.z), furrow::identityRotation()))
        if (clone->invoke("SetPower", damage / 2) == 0)
          eng.log().error("BulletScript: the clone '" + clonePrefab.path + "' takes no power (SetPower)");
    }
  }

  if (cat) {
    if (furrow::Entity* ex = createAt(eng, explosionPrefab, enemyPos, templateRotation(explosionPrefab)))
      if (auto* eb = ex->getComponentInChildren<ExplosionBullet>(true)) {
        eb->damage = catExplosionDamage;
        eb->thrower = thrower;
      }
  }
}

void BulletScript::onCollisionEnter(const furrow::CollisionEvent& e) {
  if (e.otherLayer != furrow::layers::kWall) return;
  if (!entity().activeInHierarchy()) return;
  if (shot.ricochet <= 0) {
    if (AudioManager::instance) AudioManager::instance->Play("HitWall", "SFX");
    createAt(engine(), hitWallEffectPrefab, transform().position(), furrow::identityRotation());
    entity().setActive(false);
    return;
  }
  shot.ricochet -= 1;
  furrow::Vec3 normal = e.contacts.empty() ? -glm::normalize(lastVelocity) : e.contacts.front().normal;
  // Stay in the plane of the flight: walls stand upright.
  normal.y = 0.f;
  if (glm::length(normal) > 0.f) normal = glm::normalize(normal);
  const furrow::Vec3 v = glm::reflect(lastVelocity, normal);
  if (rb) rb->setVelocity(v);
  lastVelocity = v;
  furrow::Vec3 flat(v.x, 0.f, v.z);
  if (glm::length(flat) > 0.f) transform().setRotation(furrow::lookRotation(flat));
}

void BulletScript::onCollisionExit(const furrow::CollisionEvent& e) {
  if (e.otherLayer != furrow::layers::kWall) return;
  // Leaving a wall with bounces in hand only happens by being taken off it.
  if (shot.ricochet != 0) entity().setActive(false);
}

void BulletScript::visitFields(furrow::FieldVisitor& v) {
  v.field("damage", damage);
  v.field("bounce", shot.ricochet);
  v.field("pierce", shot.pierce);
  v.field("stun", shot.stun);
  v.field("clone", shot.clone);
  v.field("tracking", shot.tracking);
  v.field("explosive", shot.explosive);
  v.field("drain", shot.drain);
  v.field("critical", critical);
  v.state("thrower", thrower);
  v.field("cat", cat);
  v.field("catExplosionDamage", catExplosionDamage);
  v.field("lastVelocity", lastVelocity);
  v.field("mesh", mesh);
  v.field("canRotate", canRotate);
  v.field("stunPrefab", stunPrefab);
  v.field("explosionPrefab", explosionPrefab);
  v.field("clonePrefab", clonePrefab);
  v.field("hitWallEffectPrefab", hitWallEffectPrefab);
  v.state("trackingTimer", trackingTimer);
}
