#pragma once

#include "battle/enemy_shot.h"
#include "platform/core/component.h"
#include "platform/core/field_visitor.h"
#include "platform/core/math.h"

namespace furrow {
class Engine;
class RigidBody;
class Template;
}  // namespace furrow

/// An enemy's projectile: flies straight, bounces off walls while it has bounces left, and hurts the
/// farmhand it meets. A solid projectile hurts by its own contact; one whose hit trigger is tagged
/// "EnemyBullet" is taken by the farmhand's trigger handler, which reads `damage` (EnemyShot). Either
/// way it then goes, or leaves its range effect (a puddle of goo) where it met the farmhand, or where
/// the farmhand stood when it was thrown.
class EnemyBulletScript : public furrow::Component, public EnemyShot {
  FURROW_COMPONENT(EnemyBulletScript)

 public:
  int damage = 0;
  int bounce = 0;
  bool inRangeEffect = false;
  furrow::Vec3 playerInitialPosition{0.f};
  furrow::TemplateRef rangeEffect;
  furrow::Vec3 lastVelocity{0.f};
  furrow::Ref<furrow::RigidBody> rb;

  int ShotDamage() const override { return damage; }
  furrow::Entity* ShotEntity() override { return &entity(); }

  /// Creates `projectile` at `at` turned to `rotation`, carrying `damage` and flying along its forward
  /// at `speed`. `aimedAt`, when given, is where the farmhand stood at the release. Returns the
  /// projectile (nullptr when the template has no EnemyBulletScript on its root: it is not thrown).
  static EnemyBulletScript* Throw(furrow::Engine& engine, const furrow::Template& projectile,
                                  const furrow::Vec3& at, const furrow::Quat& rotation, int damage,
                                  float speed, const furrow::Vec3* aimedAt);

  /// Leaves the range effect here (once); the effect takes the projectile away. Without an effect
  /// template the projectile simply goes.
  void LeaveRangeEffect();

  void onStart() override;
  void onUpdate() override;
  void onDisable() override;
  void onCollisionEnter(const furrow::CollisionEvent& e) override;
  void onTriggerEnter(const furrow::TriggerEvent& e) override;
  void visitFields(furrow::FieldVisitor& v) override;

 private:
  /// The farmhand was met: the range effect, or the projectile goes.
  void Spend();
  void Remove();

  bool effectLeft = false;
  bool removed = false;
};
