#pragma once

#include <string>

#include "platform/core/component.h"
#include "platform/core/field_visitor.h"
#include "platform/core/math.h"

namespace furrow {
class Animator;
class NavAgent;
class RigidBody;
}  // namespace furrow
class EnemyHealthScript;

/// The melee enemy: walks after the farmhand on the navigation mesh, hurts it by touch, and, if its
/// kind lunges, aims at it when it has a clear line within range and rushes in a straight line.
class EnemyChase : public furrow::Component {
  FURROW_COMPONENT(EnemyChase)

 public:
  static constexpr int kStartOrder = 10;

  float speed = 3.5f;
  furrow::Ref<furrow::Animator> anim;
  bool canLunge = false;
  float preparingTimer = 1.f;
  float lungeDetectionRange = 5.f;
  float lungeSpeed = 10.f;
  float lungeTimer = 0.f;
  float lungeTravelTimer = 0.f;
  bool canInstantiateObject = false;
  furrow::TemplateRef instantiateObject;
  float specialAbilityTimer = 1.f;
  int damage = 0;
  bool stunOnWallLunge = false;

  bool IsLunging() const { return lunging; }

  /// Where a lunge cycle stands.
  enum class LungePhase { None, Aiming, Waiting, Travelling };
  LungePhase Phase() const;
  /// The controller has an "attack" parameter (the touch then plays it).
  bool HasAttackAnimation() const { return hasAttackAnimation; }

  /// ceil(stage / 5) x 3 + damage x chapter for a damage of at least 1; a damage below 1 stays as it
  /// is. Shared by the enemy kinds whose damage grows with the chapter and the stage.
  static int ScaleDamage(int damage, int chapter, int stage);

  void onStart() override;
  void onUpdate() override;
  void onCollisionEnter(const furrow::CollisionEvent& e) override;
  void visitFields(furrow::FieldVisitor& v) override;

 private:
  void EndLunge();
  void TurnTowards(const furrow::Vec3& direction);

  furrow::EntityRef player;
  furrow::Ref<EnemyHealthScript> ehs;
  furrow::Ref<furrow::NavAgent> agent;
  furrow::Ref<furrow::RigidBody> rb;
  bool hasAttackAnimation = false;
  float pathCheckTimer = 0.5f;
  float pathCheckCD = 0.5f;
  furrow::Quat lookAtRotation{1.f, 0.f, 0.f, 0.f};
  bool lunging = false;
  float preparingCD = 0.f;
  float lungeCD = 0.f;
  furrow::Vec3 lungeDirection{0.f};
  float lungeTravelCD = 0.f;
  float specialAbilityCD = 0.f;
  bool dead = false;
};
