#pragma once

#include "platform/core/component.h"
#include "platform/core/field_visitor.h"

class PetFollow;

/// Beside a pet model's animator: passes the attack clip's release to the pet, and tells the model
/// whether the pet is running after the farmhand (the bool "following").
class PetAnimation : public furrow::Component {
  FURROW_COMPONENT(PetAnimation)

 public:
  furrow::Ref<PetFollow> ps;

  /// The attack clip's release keyframe.
  void Shoot();
  /// The end of the attack clip.
  void FinishShoot() {}

  void onCreate() override;
  void onUpdate() override;
  void visitFields(furrow::FieldVisitor& v) override { v.state("ps", ps); }

  static void declareOperations(furrow::OperationList<PetAnimation>& ops) {
    ops.add("Shoot", &PetAnimation::Shoot);
    ops.add("FinishShoot", &PetAnimation::FinishShoot);
  }
};
