#pragma once

#include "platform/core/component.h"
#include "platform/core/field_visitor.h"

class EnemyHealthScript;

/// Sits beside the animator on an enemy's "Model" child and hands the clips' events to the components
/// on the enemy's root.
class EnemyAnimation : public furrow::Component {
  FURROW_COMPONENT(EnemyAnimation)

 public:
  /// End of the death clip: the root's EnemyHealthScript::Dead.
  void Dead();

  void onStart() override;
  void visitFields(furrow::FieldVisitor& v) override;

  static void declareOperations(furrow::OperationList<EnemyAnimation>& ops) {
    ops.add("Dead", &EnemyAnimation::Dead);
  }

 private:
  void FindRoot();

  furrow::Ref<EnemyHealthScript> ehs;
};
