#pragma once

#include "platform/core/component.h"
#include "platform/core/field_visitor.h"
#include "platform/core/math.h"
#include "platform/core/routine.h"

namespace furrow {
class Animator;
class RigidBody;
}  // namespace furrow
class EnemyHealthScript;

/// The invading farmer, a boss that stays where it stands and always faces the farmhand. It waits,
/// then throws volleys of three bombs to points around the farmhand (three volleys the first time,
/// one each later time), and whenever its summon timer runs out while it waits it calls two minions
/// to its sides. Below a quarter of its health its waiting timers run one and a half times as fast.
class EnemyInvadingFarmer : public furrow::Component {
  FURROW_COMPONENT(EnemyInvadingFarmer)

 public:
  /// After the health component: the second phase's threshold is read from the scaled health.
  static constexpr int kStartOrder = 10;
  /// How much faster the waiting timers run in the second phase.
  static constexpr float kPhase2Speed = 1.5f;
  /// Bombs of a volley leave this far apart (seconds).
  static constexpr float kBombInterval = 0.3f;
  /// Aimed points lie this far from their spot beside, at or across the farmhand (units).
  static constexpr float kAimSpread = 2.f;
  /// Minions appear this far to the boss's left and right (units).
  static constexpr float kMinionSpacing = 2.f;

  /// The boss's states by number.
  enum FarmerState { Waiting = 0, Throwing = 1, Summoning = 2 };

  float throwTimer = 4.f;
  float attackTimer = 1.f;
  float summonTimer = 8.f;
  int damage = 0;
  furrow::EntityRef shootPoint;
  furrow::TemplateRef bomb;
  furrow::TemplateRef minion;

  /// The volley: three bombs, kBombInterval apart.
  furrow::Routine ThrowBombs();
  /// Two minions beside the boss, giving no coins; back to waiting.
  void SpawnEnemies();

  int State() const { return state; }
  int Phase2Threshold() const { return phase2Threshold; }
  int ThrowCount() const { return throwCount; }
  bool IsThrowing() const { return throwing; }
  float ThrowCD() const { return throwCD; }
  float SummonCD() const { return summonCD; }
  /// 1.5 at or below the threshold, else 1.
  float TimerFactor() const;

  void onStart() override;
  void onUpdate() override;
  void visitFields(furrow::FieldVisitor& v) override;

 private:
  void FaceFarmhand();
  /// The three aimed points of a volley, for b = +1, 0, -1 across the shoot point's right axis.
  void AimVolley(furrow::Vec3 (&points)[3]);

  int phase2Threshold = 0;
  int state = Waiting;
  float throwCD = 0.f;
  float attackCD = 0.f;
  float summonCD = 0.f;
  bool throwing = false;
  int throwCount = 0;
  bool enemiesSpawned = false;
  furrow::EntityRef player;
  furrow::Ref<EnemyHealthScript> ehs;
  furrow::Ref<furrow::Animator> anim;
  furrow::Ref<furrow::RigidBody> rb;
};
