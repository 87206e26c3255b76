#pragma once

#include <string>
#include <utility>
#include <vector>

#include "platform/core/component.h"
#include "platform/core/field_visitor.h"
#include "battle/run_kills.h"
#include "platform/core/math.h"
#include "player/ability_table.h"

namespace furrow {
class RigidBody;
}

/// The thrown weapon (pool "pb"; pets' and the clone's projectiles are the same kind): flies straight,
/// homes for a while when tracking, bounces off walls while it may. An enemy it hits takes the hit:
/// it reads `damage` and `shot`, takes the damage and then tells the projectile (`HitEnemy`), which
/// applies the shot's own effects.
class BulletScript : public furrow::Component {
  FURROW_COMPONENT(BulletScript)

 public:
  int damage = 0;
  /// What the thrower's abilities made of this throw; `ricochet` counts the bounces left and
  /// `tracking` ends when the homing time is over.
  ShotModifiers shot;
  bool cat = false;
  int catExplosionDamage = 0;
  /// The thrower's critical test came out: `damage` already holds the critical damage; the enemy shows
  /// this hit's number in the critical look.
  bool critical = false;
  /// Who threw it (set by every thrower): a kill by it, or by its explosion, counts as theirs.
  Thrower thrower = Thrower::Farmhand;
  furrow::Vec3 lastVelocity{0.f};
  furrow::Ref<furrow::RigidBody> rb;
  furrow::EntityRef mesh;
  bool canRotate = false;
  furrow::TemplateRef stunPrefab, explosionPrefab, clonePrefab, hitWallEffectPrefab;

  /// A fresh flight: the thrower calls this after setting the fields (tracking time starts at 0).
  void BeginFlight();
  /// An enemy took this projectile's hit on `hitCollider` (of the entity `enemy`), with `healthBefore`
  /// before it: the stun marker, stopping unless piercing, and the effects of a hit that should kill.
  void HitEnemy(furrow::Entity& enemy, furrow::Component* hitCollider, float healthBefore);

  void onCreate() override;
  /// Taken from the pool: a fresh flight.
  void onEnable() override;
  void onUpdate() override;
  void onCollisionEnter(const furrow::CollisionEvent& e) override;
  void onCollisionExit(const furrow::CollisionEvent& e) override;
  void visitFields(furrow::FieldVisitor& v) override;

 private:
  furrow::Vec3 rotateAmount{0.f, 0.f, 720.f};
  float trackingTimer = 0.f;
  float trackingTimerLimit = 1.f;
};
