#pragma once

#include "platform/core/component.h"
#include "platform/core/field_visitor.h"

/// The protection shield's root: follows the farmhand and turns a degree every frame.
class ProtectShieldPivot : public furrow::Component {
  FURROW_COMPONENT(ProtectShieldPivot)

 public:
  furrow::EntityRef playerTransform;

  void onUpdate() override;
  void visitFields(furrow::FieldVisitor& v) override { v.field("playerTransform", playerTransform); }
};

/// A piece of the protection shield: enemy projectiles that touch it are stopped. Never used up.
class ProtectShield : public furrow::Component {
  FURROW_COMPONENT(ProtectShield)

 public:
  void onTriggerEnter(const furrow::TriggerEvent& e) override;
};
