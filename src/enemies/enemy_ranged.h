#pragma once

#include "platform/core/component.h"
#include "platform/core/field_visitor.h"
#include "platform/core/math.h"
#include "platform/core/routine.h"

namespace furrow {
class Animator;
class NavAgent;
class RigidBody;
}  // namespace furrow
class EnemyHealthScript;
class PlayerScript;

/// The enemy that attacks from afar: wanders a little around its place, keeps turning to the farmhand
/// and throws on its period: projectiles that fly straight (one, or a fan, optionally in bursts), or,
/// for kinds with a trajectory, warning markers on the ground that turn into beams after a delay. It
/// may lunge like the chaser. The throw clip's events release the throw (`ThrowBullet`) and end it
/// (`EndThrow`), through EnemyAnimation when the clip plays on the "Model" child.
class EnemyRanged : public furrow::Component {
  FURROW_COMPONENT(EnemyRanged)

 public:
  static constexpr int kStartOrder = 10;

  furrow::Ref<furrow::Animator> anim;
  furrow::TemplateRef enemyBullet;
  furrow::TemplateRef specialBullet;
  bool haveTrajectory = false;
  furrow::EntityRef shootPoint;
  int damage = 0;
  float bulletSpeed = 20.f;
  float rangedTimer = 0.f;
  bool continuousThrow = false;
  int numberOfContinuousThrows = 0;
  bool canRoam = false;
  bool roaming = false;
  float roamTimer = 3.f;
  bool canLunge = false;
  bool lunging = false;
  float preparingTimer = 1.f;
  float lungeDetectionRange = 5.f;
  float lungeSpeed = 10.f;
  float lungeTimer = 0.f;
  float lungeTravelTimer = 0.f;
  int fanShapedThrow = 1;

  /// Releases one throw (the throw clip's event).
  void ThrowBullet();
  /// The throw clip ended.
  void EndThrow();
  /// Drives a burst of `numberOfThrows` throws: each further one is asked for as soon as the one
  /// before it has been released.
  furrow::Routine ContinuousThrow(int numberOfThrows);

  bool IsThrowing() const { return throwing; }
  float RangedCountdown() const { return rangedCountdown; }
  /// The animator the throws freeze and stun holds (the enemy's first one).
  furrow::Animator* Animation() const;

  void onStart() override;
  void onUpdate() override;
  void onCollisionEnter(const furrow::CollisionEvent& e) override;
  void visitFields(furrow::FieldVisitor& v) override;

  static void declareOperations(furrow::OperationList<EnemyRanged>& ops) {
    ops.add("ThrowBullet", &EnemyRanged::ThrowBullet);
    ops.add("EndThrow", &EnemyRanged::EndThrow);
  }

 protected:
  /// The damage of this kind in the room: the chaser's rule.
  virtual int ScaledDamage(int templateDamage, int chapter, int stage) const;
  /// Whether the enemy's own touch hurts the farmhand (half the damage).
  virtual bool HurtsByTouch() const { return true; }
  /// A marker was laid and counted in `thrown`: whether the pose now holds until a marker fires.
  virtual bool HoldsPoseForMarker() const { return true; }
  /// Counted in `thrown`: one a release, or one a projectile or marker.
  virtual bool CountsEachProjectile() const { return false; }

  /// Yaw-only facing towards the farmhand (none when it stands exactly here).
  bool FacingToFarmhand(furrow::Quat& out) const;

  furrow::Ref<EnemyHealthScript> ehs;
  furrow::Ref<PlayerScript> ps;
  furrow::Ref<furrow::RigidBody> rb;
  furrow::Ref<furrow::NavAgent> agent;
  float rangedCountdown = 0.f;
  float moveCountdown = 0.f;
  float preparingCD = 0.f;
  float lungeCD = 0.f;
  furrow::Vec3 lungeDirection{0.f};
  float lungeTravelCD = 0.f;
  float roamCountdown = 0.f;
  bool throwing = false;
  int thrown = 0;

 private:
  void Wander(float dt);
  void TimeThrow(float dt);
  void Lunge(float dt);
  void EndLunge();
  void LayMarker(const furrow::Vec3& at, const furrow::Quat& rotation);
  void ThrowProjectile(const furrow::Vec3& at, const furrow::Quat& rotation);
};
