/*
 * Adds the surface and agent component types, which NavWorld works with, to the registry passed
 * in.
 */
#include "platform/nav/register_nav.h"

#include "platform/core/component_registry.h"
#include "platform/nav/nav_agent.h"
#include "platform/nav/nav_surface.h"

namespace furrow {

void registerNavComponents(ComponentRegistry& registry) {
  registry.add<NavSurface>();
  registry.add<NavAgent>();
}

}  // namespace furrow
