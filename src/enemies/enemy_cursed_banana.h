#pragma once

#include "platform/core/component.h"
#include "platform/core/field_visitor.h"
#include "platform/core/math.h"

namespace furrow {
class Animator;
class NavAgent;
class RigidBody;
}  // namespace furrow
class EnemyHealthScript;

/// The cursed banana: wanders between random nearby points of the floor and now and then summons a
/// banana peel under the farmhand, which blows after its delay. Between a summon and the end of that
/// peel's clip it does nothing else; the peel sets it idle again. No touch of its own: only the peels
/// hurt, for the damage set on the template.
class EnemyCursedBanana : public furrow::Component {
  FURROW_COMPONENT(EnemyCursedBanana)

 public:
  static constexpr int kStartOrder = 10;

  /// The states, as `state` holds them.
  static constexpr int kIdle = 0, kMoving = 1, kSummon = 2, kWaiting = 3;

  float roamTimer = 0.f;
  float summonTimer = 0.f;
  float attackRadius = 1.5f;
  float attackTimeToExplode = 1.5f;
  int damage = 0;
  furrow::TemplateRef peel;

  int State() const { return state; }

  /// Back to standing: trigger "idle" and the idle state (called by the peel when it is done).
  void SetIdle();

  void onStart() override;
  void onUpdate() override;
  void visitFields(furrow::FieldVisitor& v) override;

 private:
  void Idle(float dt);
  void Move();
  void Summon();

  int state = kIdle;
  float roamCD = 0.f;
  float summonCD = 0.f;
  furrow::Vec3 targetPosition{0.f};
  furrow::EntityRef player;
  bool dying = false;
  float standingCD = 0.f;
  furrow::Ref<EnemyHealthScript> ehs;
  furrow::Ref<furrow::Animator> anim;
  furrow::Ref<furrow::RigidBody> rb;
  furrow::Ref<furrow::NavAgent> agent;
};
