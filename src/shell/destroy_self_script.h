#pragma once

#include "platform/core/component.h"

/// For one-shot effects: the last keyframe of their clip removes them.
class DestroySelfScript : public furrow::Component {
  FURROW_COMPONENT(DestroySelfScript)

 public:
  /// Animation event: destroys the entity carrying this component (at the end of the frame).
  void DestroySelf();

  static void declareOperations(furrow::OperationList<DestroySelfScript>& ops) {
    ops.add("DestroySelf", &DestroySelfScript::DestroySelf);
  }
};
