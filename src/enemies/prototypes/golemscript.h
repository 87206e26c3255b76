#pragma once

#include "enemies/prototypes/prototype_support.h"
#include "platform/core/component.h"
#include "platform/core/field_visitor.h"

namespace furrow {
class NavAgent;
}

/// An early golem that walks after its `target` and, once within 2.2 units, stands and holds the
/// farmhand's running speed at 3; a second after it has lost touch it walks again and gives the farmhand
/// a speed of 5. An empty `target` is the farmhand.
class golemscript : public furrow::Component {
  FURROW_COMPONENT(golemscript)

 public:
  furrow::EntityRef target;
  float distance = 0.f;
  float timepass = 2.f;
  bool attacking = false;
  float speed = 3.5f;

  void onStart() override;
  void onUpdate() override;
  void visitFields(furrow::FieldVisitor& v) override;

 private:
  void SendAgent(const furrow::Entity& to);

  furrow::Ref<furrow::NavAgent> agent;
  prototypes::WaitNote noTarget;
};
