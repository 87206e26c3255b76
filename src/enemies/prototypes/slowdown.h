#pragma once

#include "enemies/prototypes/prototype_support.h"
#include "platform/core/component.h"
#include "platform/core/field_visitor.h"

namespace furrow {
class RigidBody;
}

/// An early slowing spot: while the body `target` is within 2 units of `current`, the farmhand runs at
/// 2, else at 5. An empty `current` is this entity, an empty `target` the farmhand's body.
class slowdown : public furrow::Component {
  FURROW_COMPONENT(slowdown)

 public:
  furrow::EntityRef current;
  furrow::Ref<furrow::RigidBody> target;

  void onUpdate() override;
  void visitFields(furrow::FieldVisitor& v) override;

 private:
  prototypes::WaitNote noTarget;
};
