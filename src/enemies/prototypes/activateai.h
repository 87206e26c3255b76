#pragma once

#include "enemies/prototypes/prototype_support.h"
#include "platform/core/component.h"
#include "platform/core/field_visitor.h"

namespace furrow {
class NavAgent;
}

/// Sends the ray-sighted boss's agent after the farmhand once the boss has turned to melee
/// (`bossaiscript::meleemode`). An empty `agent` is the entity's own, an empty `player` the farmhand.
class activateai : public furrow::Component {
  FURROW_COMPONENT(activateai)

 public:
  furrow::Ref<furrow::NavAgent> agent;
  furrow::EntityRef player;

  void onStart() override;
  void onUpdate() override;
  void visitFields(furrow::FieldVisitor& v) override;

 private:
  prototypes::WaitNote noAgent, noFarmhand;
};
