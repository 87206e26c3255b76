#pragma once

namespace furrow {
class ComponentRegistry;
}

/// Registers the progression's component types: balances on screen and the shortfall pop-up, energy
/// and run entry, talents, the battle pass and achievements.
void registerProgressionComponents(furrow::ComponentRegistry& registry);
