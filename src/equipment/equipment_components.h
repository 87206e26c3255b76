#pragma once

namespace furrow {
class ComponentRegistry;
}

/// Registers the equipment's component types (the item database on the shell).
void registerEquipmentComponents(furrow::ComponentRegistry& registry);
