#include "run/run_components.h"

#include "platform/core/component_registry.h"
#include "run/level_script.h"

void registerRunComponents(furrow::ComponentRegistry& registry) {
  registry.add<LevelScript>();
}
