#pragma once

#include "platform/core/component.h"
#include "platform/core/field_visitor.h"

/// The cheese shield: two pieces circling the farmhand, each used once per room.
class CheeseShieldPivot : public furrow::Component {
  FURROW_COMPONENT(CheeseShieldPivot)

 public:
  /// Set at every room transition: the pieces come back in the next frame.
  static inline bool activateCheeseShield = false;

  furrow::EntityRef playerTransform;

  void onUpdate() override;
  void visitFields(furrow::FieldVisitor& v) override;
};
