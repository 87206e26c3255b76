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

/// The bomber: wanders between random nearby points of the floor (walked by its agent at
/// `movementSpeed`) and now and then stops to drop a bomb at its feet (the "place" clip's event drops
/// it). It has no touch of its own; only its bombs
/// hurt. Its periods get a random share once on start, so that bombers of one room fall out of step.
class EnemyBomberBehaviour : public furrow::Component {
  FURROW_COMPONENT(EnemyBomberBehaviour)

 public:
  /// Starts after the health, like the other kinds' behaviours.
  static constexpr int kStartOrder = 10;

  /// The states, as `state` holds them.
  static constexpr int kIdle = 0, kMoving = 1, kPlacing = 2;

  float roamTimer = 0.f;
  float attackTimer = 0.f;
  float movementSpeed = 0.f;
  furrow::TemplateRef bomb;

  int State() const { return state; }
  furrow::Vec3 TargetPosition() const { return targetPosition; }

  /// Event of the "place" clip: the bomb goes down at the bomber's feet and it is idle again.
  void BombPlaced();

  void onStart() override;
  void onUpdate() override;
  void visitFields(furrow::FieldVisitor& v) override;

  static void declareOperations(furrow::OperationList<EnemyBomberBehaviour>& ops) {
    ops.add("BombPlaced", &EnemyBomberBehaviour::BombPlaced);
  }

 private:
  void Idle(float dt);
  void Move(float dt);
  bool Arrived() const;

  int state = kIdle;
  float roamCD = 0.f;
  float attackCD = 0.f;
  furrow::Vec3 targetPosition{0.f};
  bool bombPlaced = false;
  bool stopped = false;
  float movingFor = 0.f;
  furrow::Ref<EnemyHealthScript> ehs;
  furrow::Ref<furrow::Animator> anim;
  furrow::Ref<furrow::RigidBody> rb;
  furrow::Ref<furrow::NavAgent> agent;
};
