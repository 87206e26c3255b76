#pragma once

namespace furrow {
class ComponentRegistry;
}

/// Registers the companions' component types (the pets, their model relay, the farmhand's clone).
void registerCompanionComponents(furrow::ComponentRegistry& registry);
