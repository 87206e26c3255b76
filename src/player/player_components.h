#pragma once

namespace furrow {
class ComponentRegistry;
}

/// Registers the farmhand's component types (controller, projectile, coins, abilities, shields).
void registerPlayerComponents(furrow::ComponentRegistry& registry);
