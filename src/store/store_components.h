#pragma once

namespace furrow {
class ComponentRegistry;
}

/// The shop's component types.
void registerStoreComponents(furrow::ComponentRegistry& registry);
