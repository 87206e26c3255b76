#pragma once

#include <string>
#include <utility>
#include <vector>

#include "platform/core/component.h"
#include "platform/core/field_visitor.h"
#include "platform/core/math.h"

namespace furrow {
class RigidBody;
}

/// The thrown weapon (pool "pb"; pets' and the clone's projectiles are the same kind): flies straight,
/// homes for a while when tracking, bounces off walls while it may, and applies its kill effects.
/// The damage itself is taken by the enemy, which reads `damage` and `stun`.
class BulletScript : public furrow::Component {
  FURROW_COMPONENT(BulletScript)

 public:
  int damage = 0;
  int bounce = 0;
  bool pierce = false;
  bool stun = false;
  bool clone = false;
  bool tracking = false;
  bool explosive = false;
  bool drain = false;
  bool cat = false;
  int catExplosionDamage = 0;
  /// The thrower's critical test came out: `damage` already holds the critical damage; the enemy shows
  /// this hit's number in the critical look.
  bool critical = false;
  furrow::Vec3 lastVelocity{0.f};
  furrow::Ref<furrow::RigidBody> rb;
  furrow::EntityRef mesh;
  bool canRotate = false;
  furrow::TemplateRef stunPrefab, explosionPrefab, clonePrefab, hitWallEffectPrefab;

  /// A fresh flight: the thrower calls this after setting the fields (tracking time starts at 0).
  void BeginFlight();

  void onCreate() override;
  /// Taken from the pool: a fresh flight.
  void onEnable() override;
  void onUpdate() override;
  void onTriggerEnter(const furrow::TriggerEvent& e) override;
  void onCollisionEnter(const furrow::CollisionEvent& e) override;
  void onCollisionExit(const furrow::CollisionEvent& e) override;
  void visitFields(furrow::FieldVisitor& v) override;

 private:
  furrow::Vec3 rotateAmount{0.f, 0.f, 720.f};
  float trackingTimer = 0.f;
  float trackingTimerLimit = 1.f;
};
