/*
 * Sets the farmhand's movement speed on every update from the distance between two places, after
 * filling in whichever reference is empty.
 */
#include "enemies/prototypes/slowdown.h"

#include "platform/core/engine.h"
#include "platform/core/entity.h"
#include "platform/physics/rigid_body.h"
#include "player/player_movement.h"

namespace {
constexpr float kReach = 2.f;
constexpr float kSlowSpeed = 2.f;
constexpr float kFreeSpeed = 5.f;
}  // namespace

void slowdown::onUpdate() {
  if (!current) current = entity().ref();
  if (!target)
    if (furrow::Entity* farmhand = prototypes::FarmhandEntity(engine()))
      target = farmhand->getComponent<furrow::RigidBody>();
  if (!target) return noTarget.Wait(*this, "slowdown", "no body to slow");
  noTarget.Resume();
  const float d = glm::length(target->transform().position() - current->transform().position());
  // The speed is written in both cases, so leaving the spot brings back 5 without a separate exit
  // step. The edge belongs to the spot: a distance of exactly 2 still gives 2.
  if (PlayerMovement* m = prototypes::FarmhandMovement()) m->movementSpeed = d <= kReach ? kSlowSpeed : kFreeSpeed;
}

void slowdown::visitFields(furrow::FieldVisitor& v) {
  v.field("current", current);
  v.field("target", target);
}
