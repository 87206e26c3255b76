#pragma once

#include "platform/core/component.h"
#include "platform/core/field_visitor.h"

class EnemyHealthScript;
class EnemyRanged;

/// Sits beside the animator on an enemy's "Model" child and hands the clips' events to the components
/// on the enemy's root: the death clip's end to its health, the throw clip's release and end to its
/// thrower (if it is one).
class EnemyAnimation : public furrow::Component {
  FURROW_COMPONENT(EnemyAnimation)

 public:
  /// End of the death clip: the root's EnemyHealthScript::Dead.
  void Dead();
  /// The throw clip's release: the root's EnemyRanged::ThrowBullet.
  void Throw();
  /// The throw clip's end: the root's EnemyRanged::EndThrow.
  void EndThrow();

  void onStart() override;
  void visitFields(furrow::FieldVisitor& v) override;

  static void declareOperations(furrow::OperationList<EnemyAnimation>& ops) {
    ops.add("Dead", &EnemyAnimation::Dead);
    ops.add("Throw", &EnemyAnimation::Throw);
    ops.add("EndThrow", &EnemyAnimation::EndThrow);
  }

 private:
  void FindRoot();

  furrow::Ref<EnemyHealthScript> ehs;
  furrow::Ref<EnemyRanged> er;
};
