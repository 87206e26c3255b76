#pragma once

namespace furrow {
class ComponentRegistry;
}

/// Registers the component types of the battle's shared pieces (the floating numbers).
void registerBattleComponents(furrow::ComponentRegistry& registry);
