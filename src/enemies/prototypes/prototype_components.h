#pragma once

namespace furrow {
class ComponentRegistry;
}

/// The early behaviours (bosses and turrets that see with rays, the patroller, the golem, the slowing
/// spot, the thrust, the wanderer, the broom, the projectiles, the tree boss, the grid, the level-unlock
/// model) and what their room shows them with.
void registerPrototypeComponents(furrow::ComponentRegistry& registry);
