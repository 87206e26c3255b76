#pragma once

#include "platform/core/component.h"
#include "platform/core/field_visitor.h"

/// A piece of the cheese shield: the first enemy it touches is stunned (the piece is tagged "Cheese")
/// and the piece is used up until the next room.
class CheeseShield : public furrow::Component {
  FURROW_COMPONENT(CheeseShield)

 public:
  furrow::TemplateRef stunPrefab;

  void onTriggerEnter(const furrow::TriggerEvent& e) override;
  void visitFields(furrow::FieldVisitor& v) override { v.field("stunPrefab", stunPrefab); }
};
