#pragma once

namespace furrow {
class ComponentRegistry;
}

/// Registers the enemies' component types (health, chaser, animation relay).
void registerEnemyComponents(furrow::ComponentRegistry& registry);
