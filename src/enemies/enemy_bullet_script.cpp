#include "enemies/enemy_bullet_script.h"

#include "platform/core/engine.h"
#include "platform/physics/layers.h"
#include "platform/physics/rigid_body.h"
#include "player/player_script.h"

using furrow::Entity;
using furrow::Vec3;

namespace {

// The range effect is left when the projectile comes this close to where the farmhand stood, measured
// along the floor: the projectile flies at hand height over the farmhand's feet.
constexpr float kRangeEffectReach = 1.f;
// Height above the floor at which the range effect is laid.
constexpr float kRangeEffectHeight = 0.5f;

bool isFarmhand(const Entity* e) {
  return e && PlayerScript::player && e->getComponentInParent<PlayerScript>() == PlayerScript::player;
}

}  // namespace

EnemyBulletScript* EnemyBulletScript::Throw(furrow::Engine& engine, const furrow::Template& projectile,
                                            const Vec3& at, const furrow::Quat& rotation, int damage,
                                            float speed, const Vec3* aimedAt) {
  Entity* e = engine.instantiate(projectile, at, rotation);
  if (!e) return nullptr;
  auto* shot = e->getComponent<EnemyBulletScript>();
  if (!shot) {
    engine.log().error("EnemyBulletScript: the projectile '" + e->name() + "' has no EnemyBulletScript");
    engine.destroy(e);
    return nullptr;
  }
  shot->damage = damage;
  if (aimedAt) shot->playerInitialPosition = *aimedAt;
  const Vec3 v = e->transform().forward() * speed;
  if (auto* body = e->getComponent<furrow::RigidBody>()) body->setVelocity(v);
  shot->lastVelocity = v;
  return shot;
}

void EnemyBulletScript::onStart() {
  rb = entity().getComponent<furrow::RigidBody>();
  if (rb) lastVelocity = rb->velocity();
}

void EnemyBulletScript::onUpdate() {
  if (!inRangeEffect || effectLeft) return;
  const Vec3 d = transform().position() - playerInitialPosition;
  if (d.x * d.x + d.z * d.z <= kRangeEffectReach * kRangeEffectReach) LeaveRangeEffect();
}

void EnemyBulletScript::LeaveRangeEffect() {
  if (effectLeft) return;
  effectLeft = true;
  const Vec3 p = transform().position();
  Entity* effect = rangeEffect.resolved
                       ? engine().instantiate(*rangeEffect.resolved, Vec3(p.x, kRangeEffectHeight, p.z),
                                              transform().rotation(), &entity())
                       : nullptr;
  // The effect detaches itself and takes the projectile away; with none, the projectile goes now.
  if (!effect) Remove();
}

void EnemyBulletScript::Spend() {
  if (inRangeEffect)
    LeaveRangeEffect();
  else
    Remove();
}

void EnemyBulletScript::Remove() {
  if (removed) return;
  removed = true;
  engine().destroy(&entity());
}

void EnemyBulletScript::onDisable() {
  // A projectile switched off is a stopped one (the protection shield does that): it is gone, rather
  // than lying switched off until the battle ends. The script alone switched off leaves its entity be
  // (a bomb keeps only the damage on it).
  if (!entity().activeInHierarchy()) Remove();
}

void EnemyBulletScript::onCollisionEnter(const furrow::CollisionEvent& e) {
  if (removed) return;
  if (e.otherLayer == furrow::layers::kWall) {
    if (bounce <= 0) {
      Remove();
      return;
    }
    bounce -= 1;
    Vec3 normal = e.contacts.empty() ? -lastVelocity : e.contacts.front().normal;
    normal.y = 0.f;  // walls stand upright: the flight stays level
    if (glm::dot(normal, normal) <= 0.f) return;
    const Vec3 v = glm::reflect(lastVelocity, glm::normalize(normal));
    if (rb) rb->setVelocity(v);
    lastVelocity = v;
    if (glm::dot(v, v) > 0.f) transform().setRotation(furrow::lookRotation(v));
  } else if (e.otherLayer == furrow::layers::kPlayer && isFarmhand(e.other.get())) {
    PlayerScript::player->TakeDamage(damage, &entity());
    Spend();
  }
}

void EnemyBulletScript::onTriggerEnter(const furrow::TriggerEvent& e) {
  // The hit trigger met the farmhand, whose own handler takes the damage.
  if (removed || e.otherLayer != furrow::layers::kPlayer || !isFarmhand(e.other.get())) return;
  Spend();
}

void EnemyBulletScript::visitFields(furrow::FieldVisitor& v) {
  v.field("damage", damage);
  v.field("bounce", bounce);
  v.field("inRangeEffect", inRangeEffect);
  v.field("playerInitialPosition", playerInitialPosition);
  v.field("rangeEffect", rangeEffect);
  v.field("lastVelocity", lastVelocity);
  v.state("rb", rb);
  v.state("effectLeft", effectLeft);
}
