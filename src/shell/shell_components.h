#pragma once

namespace furrow {
class ComponentRegistry;
}

/// Registers the shell's component types (profile, pool) so templates can name them.
void registerShellComponents(furrow::ComponentRegistry& registry);
