#pragma once

namespace furrow {
class ComponentRegistry;
}

/// Registers the run flow's component types (sequencer, progressor, transition, camera, hints).
void registerRunComponents(furrow::ComponentRegistry& registry);
