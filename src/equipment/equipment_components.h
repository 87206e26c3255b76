#pragma once

namespace furrow {
class ComponentRegistry;
}

/// The inventory page's component types.
void registerEquipmentComponents(furrow::ComponentRegistry& registry);
