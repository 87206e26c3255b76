#pragma once

namespace furrow {
class ComponentRegistry;
}

/// Registers the progression screens' component types: energy and run entry, talents, the battle
/// pass and achievements.
void registerProgressionComponents(furrow::ComponentRegistry& registry);
