#pragma once

#include "platform/core/component.h"

/// The path search over `Grid` that was never written: its start and frame steps do nothing, so no
/// path is ever found.
class Pathfinding : public furrow::Component {
  FURROW_COMPONENT(Pathfinding)

 public:
  void onStart() override {}
  void onUpdate() override {}
};
