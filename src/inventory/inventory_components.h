#pragma once

namespace furrow {
class ComponentRegistry;
}

/// Registers the inventory's component types: the inventory page, the item panel and the chests.
void registerInventoryComponents(furrow::ComponentRegistry& registry);
