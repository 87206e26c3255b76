#pragma once

#include "platform/core/component.h"

/// The ring under the current target: turns 10 degrees a frame about its own z axis.
class EnemyTargetRotate : public furrow::Component {
  FURROW_COMPONENT(EnemyTargetRotate)

 public:
  void onUpdate() override;
};
