/*
 * Adds the body and the three collider types to the registry it is handed, and keeps no state of
 * its own.
 */
#include "platform/physics/register_physics.h"

#include "platform/core/component_registry.h"
#include "platform/physics/box_collider.h"
#include "platform/physics/capsule_collider.h"
#include "platform/physics/rigid_body.h"
#include "platform/physics/sphere_collider.h"

namespace furrow {

void registerPhysicsComponents(ComponentRegistry& registry) {
  registry.add<RigidBody>();
  registry.add<BoxCollider>();
  registry.add<SphereCollider>();
  registry.add<CapsuleCollider>();
}

}  // namespace furrow
