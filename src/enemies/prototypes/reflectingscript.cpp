#include "enemies/prototypes/reflectingscript.h"

#include "platform/core/engine.h"
#include "platform/core/entity.h"
#include "platform/physics/layers.h"
#include "platform/physics/rigid_body.h"

namespace {
// The speed along the reflection a wall gives.
constexpr float kBounceSpeed = 0.1f;
}  // namespace

void reflectingscript::onCollisionEnter(const furrow::CollisionEvent& e) {
  if (e.otherLayer != furrow::layers::kWall) return;
  if (bounceleft <= 0) {
    engine().destroy(&entity());
    return;
  }
  const furrow::Vec3 forward = transform().forward() * kBounceSpeed;
  // A contact without a point (none is reported) turns it straight back.
  const furrow::Vec3 normal = e.contacts.empty() ? -transform().forward() : e.contacts.front().normal;
  const furrow::Vec3 v = glm::reflect(forward, normal);
  if (auto* rb = entity().getComponent<furrow::RigidBody>()) rb->setVelocity(v);
  transform().setRotation(furrow::lookRotation(v));
  bounceleft -= 1;
}

void reflectingscript::visitFields(furrow::FieldVisitor& v) {
  v.field("bounceleft", bounceleft);
  v.field("bulletspeed", bulletspeed);
}
