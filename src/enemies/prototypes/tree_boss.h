#pragma once

#include "enemies/prototypes/prototype_support.h"
#include "platform/core/component.h"
#include "platform/core/field_visitor.h"

namespace furrow {
class Animator;
}

/// An early tree boss: keeps turning to the farmhand; within `meleeRange` it strikes every `meleeSpeed`
/// seconds (a branch at its shoot point and 5 damage), farther away it shoots a pooled projectile ("pb")
/// from its shoot point every `shootTimer` seconds.
class Tree_Boss : public furrow::Component {
  FURROW_COMPONENT(Tree_Boss)

 public:
  /// A strike's damage to the farmhand.
  static constexpr int kStrikeDamage = 5;

  furrow::EntityRef Player;
  furrow::TemplateRef TreeBranch;
  float currDistance = 0.f;
  float meleeRange = 3.f;
  float meleeStart = 0.f;
  float meleeSpeed = 2.f;
  furrow::EntityRef Bullets;
  furrow::EntityRef ShootPoint;
  float bulletSpeed = 10.f;
  float shootStart = 0.f;
  float shootTimer = 2.f;

  void onStart() override;
  void onUpdate() override;
  void visitFields(furrow::FieldVisitor& v) override;

 private:
  void Strike();
  void Shoot();

  furrow::Ref<furrow::Animator> anim;
  prototypes::WaitNote noFarmhand, noShootPoint, noPool;
};
