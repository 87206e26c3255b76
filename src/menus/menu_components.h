#pragma once

namespace furrow {
class ComponentRegistry;
}

/// Registers the menu scene's navigation component types (bottom bar, pop-ups, bars).
void registerMenuComponents(furrow::ComponentRegistry& registry);
