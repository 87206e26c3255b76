/*
 * Builds the navigation and physics worlds on the same engine, and registers the physics component
 * types before the navigation ones.
 */
#include "platform/services/world_services.h"

#include "platform/nav/register_nav.h"
#include "platform/physics/register_physics.h"

namespace furrow {

WorldServices::WorldServices(Engine& engine) : nav_(engine), physics_(engine) {}

void WorldServices::registerComponents(ComponentRegistry& registry) {
  registerPhysicsComponents(registry);
  registerNavComponents(registry);
}

}  // namespace furrow
