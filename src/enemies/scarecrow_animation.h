#pragma once

#include "platform/core/component.h"
#include "platform/core/field_visitor.h"

class EnemyHealthScript;
class ScarecrowScript;

/// Sits beside the animator on the scarecrow's "Model" child and hands the clips' events to the root: the
/// death clip's end to its health, the throw clip's release and end to its ScarecrowScript.
class ScarecrowAnimation : public furrow::Component {
  FURROW_COMPONENT(ScarecrowAnimation)

 public:
  void Dead();
  void Throw();
  void EndThrow();

  void onStart() override;
  void visitFields(furrow::FieldVisitor& v) override;

  static void declareOperations(furrow::OperationList<ScarecrowAnimation>& ops) {
    ops.add("Dead", &ScarecrowAnimation::Dead);
    ops.add("Throw", &ScarecrowAnimation::Throw);
    ops.add("EndThrow", &ScarecrowAnimation::EndThrow);
  }

 private:
  void FindRoot();

  furrow::Ref<EnemyHealthScript> ehs;
  furrow::Ref<ScarecrowScript> ss;
};
