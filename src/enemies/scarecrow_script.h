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

/// The scarecrow: stands where it was planted, turns to the farmhand and throws fans that widen by one
/// projectile with every throw (a burst starts again at three). At 40 % of its health it is enraged: it
/// stops turning to the farmhand and, once its first lunge has begun, rushes at it again and again
/// instead of throwing. Its own body hurts nothing; only its projectiles do. A controller with an
/// "enraged" bool is told the enrage, so that the rage shows.
class ScarecrowScript : public furrow::Component {
  FURROW_COMPONENT(ScarecrowScript)

 public:
  /// Starts after the health component: the enrage threshold is read from the scaled health.
  static constexpr int kStartOrder = 10;

  furrow::Ref<furrow::Animator> anim;
  furrow::TemplateRef enemyBullet;
  furrow::EntityRef shootPoint;
  int damage = 0;
  float bulletSpeed = 20.f;
  float rangedTimer = 3.f;
  bool continuousThrow = false;
  int numberOfContinuousThrows = 0;
  float lungeTimer = 5.f;
  float lungeTravelTimer = 1.f;
  float lungeSpeed = 10.f;
  float preparingTimer = 0.5f;
  int fanShapedThrow = 1;

  void ThrowBullet();
  void EndThrow();
  furrow::Routine ContinuousThrow(int numberOfThrows);

  /// Health at or below which it is enraged.
  float EnrageThreshold() const { return enrageThreshold; }
  bool Enraged() const;
  bool IsLunging() const { return lunging; }
  bool IsThrowing() const { return throwing; }

  void onStart() override;
  void onUpdate() override;
  void visitFields(furrow::FieldVisitor& v) override;

  static void declareOperations(furrow::OperationList<ScarecrowScript>& ops) {
    ops.add("ThrowBullet", &ScarecrowScript::ThrowBullet);
    ops.add("EndThrow", &ScarecrowScript::EndThrow);
  }

 private:
  void TimeThrow(float dt);
  void LungeCycle(float dt);
  bool FacingToFarmhand(furrow::Quat& out) const;

  furrow::Ref<furrow::RigidBody> rb;
  furrow::Ref<EnemyHealthScript> ehs;
  furrow::Ref<PlayerScript> ps;
  furrow::Ref<furrow::NavAgent> agent;
  furrow::Quat lookAtRotation{1.f, 0.f, 0.f, 0.f};
  float rangedCountdown = 0.f;
  float lungeCD = 2.f;
  float lungeTravelCD = 1.f;
  float lungeCountdown = 0.f;
  furrow::Vec3 lungeDirection{0.f};
  bool lunging = false;
  float preparingCD = 0.5f;
  bool throwing = false;
  int thrown = 0;
  float enrageThreshold = 0.f;
  bool showsEnrage = false;
};
