#pragma once

namespace furrow {
class ComponentRegistry;
}

namespace furrow::ui {
/// Registers the UI component types so templates can name them.
void registerUiComponents(ComponentRegistry& registry);
}  // namespace furrow::ui
