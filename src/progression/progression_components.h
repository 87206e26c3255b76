#pragma once

namespace furrow {
class ComponentRegistry;
}

/// Registers the progression's component types (the balances on screen and the shortfall pop-up).
void registerProgressionComponents(furrow::ComponentRegistry& registry);
