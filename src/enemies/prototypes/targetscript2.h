#pragma once

#include <vector>

#include "enemies/prototypes/prototype_support.h"
#include "platform/core/component.h"
#include "platform/core/field_visitor.h"

namespace furrow {
class NavAgent;
}

/// An early patroller: walks to one of its `targets` and every 5 s picks one at random anew (it starts
/// with the second, `randomnum` 1). With no targets, or a pick that names none, it waits.
class targetscript2 : public furrow::Component {
  FURROW_COMPONENT(targetscript2)

 public:
  std::vector<furrow::EntityRef> targets;
  float timepass = 0.f;
  int randomnum = 1;
  float movSpeed = 0.f;

  void onStart() override;
  void onUpdate() override;
  void visitFields(furrow::FieldVisitor& v) override;

 private:
  furrow::Ref<furrow::NavAgent> agent;
  prototypes::WaitNote noAgent, noTarget;
};
