#pragma once

#include "platform/core/component.h"
#include "platform/core/field_visitor.h"

/// The little stars over a stunned enemy: they turn for three quarters of a second and go.
class StunPrefab : public furrow::Component {
  FURROW_COMPONENT(StunPrefab)

 public:
  void onUpdate() override;
  void visitFields(furrow::FieldVisitor& v) override { v.state("stunDuration", stunDuration); }

 private:
  float stunDuration = 0.f;
};
