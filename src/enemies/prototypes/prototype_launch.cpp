/*
 * Gives a rigid body its launch velocity on start and, if asked, restores its speed at each fixed
 * step.
 */
#include "enemies/prototypes/prototype_launch.h"

#include "platform/core/entity.h"
#include "platform/physics/rigid_body.h"

void PrototypeLaunch::onStart() {
  if (auto* rb = entity().getComponent<furrow::RigidBody>()) rb->setVelocity(transform().forward() * speed);
}

void PrototypeLaunch::onFixedUpdate() {
  if (!keepSpeed) return;
  auto* rb = entity().getComponent<furrow::RigidBody>();
  if (!rb) return;
  furrow::Vec3 v = rb->velocity();
  // Height is dropped before rescaling: at speed 6, (3, 2, 4) has flat length 5 and becomes (3.6,
  // 0, 4.8).
  v.y = 0.f;
  const float len = glm::length(v);
  // A body at rest has no direction to keep, and dividing by its zero length would give no usable
  // velocity.
  if (len > 0.f) rb->setVelocity(v / len * speed);
}

void PrototypeLaunch::visitFields(furrow::FieldVisitor& v) {
  v.field("speed", speed);
  v.field("keepSpeed", keepSpeed);
}
