#pragma once

#include "platform/core/component.h"
#include "platform/core/field_visitor.h"

/// A short thrust (the ray-sighted boss's swipe): 0.3 s forward by 0.25 units a frame, then back by as
/// much, and gone after 0.6 s.
class meleemovement : public furrow::Component {
  FURROW_COMPONENT(meleemovement)

 public:
  float timer = 0.f;

  void onUpdate() override;
  void visitFields(furrow::FieldVisitor& v) override;
};
