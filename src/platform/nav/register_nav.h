#pragma once
/// Makes the navigation components known to templates by name: "NavSurface", "NavAgent".

namespace furrow {

class ComponentRegistry;

/// Registers every navigation component type with `registry`.
void registerNavComponents(ComponentRegistry& registry);

}  // namespace furrow
