#pragma once

#include "platform/core/component.h"
#include "platform/core/field_visitor.h"

class EnemyHealthScript;
class MechanizedBeeScript;

/// Sits beside the animator on the mechanized bee's "Model" child and hands the clips' events to the root:
/// the death clip's end to its health, the throw clip's release and end to its MechanizedBeeScript.
class MechanizedBeeAnimation : public furrow::Component {
  FURROW_COMPONENT(MechanizedBeeAnimation)

 public:
  void Dead();
  void Throw();
  void EndThrow();

  void onStart() override;
  void visitFields(furrow::FieldVisitor& v) override;

  static void declareOperations(furrow::OperationList<MechanizedBeeAnimation>& ops) {
    ops.add("Dead", &MechanizedBeeAnimation::Dead);
    ops.add("Throw", &MechanizedBeeAnimation::Throw);
    ops.add("EndThrow", &MechanizedBeeAnimation::EndThrow);
  }

 private:
  void FindRoot();

  furrow::Ref<EnemyHealthScript> ehs;
  furrow::Ref<MechanizedBeeScript> bee;
};
