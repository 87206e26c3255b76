#include "progression/progression_components.h"

#include "platform/core/component_registry.h"
#include "progression/currency_addition.h"
#include "progression/insufficient_resources.h"
#include "progression/resource_holder.h"

void registerProgressionComponents(furrow::ComponentRegistry& registry) {
  registry.add<ResourceHolder>();
  registry.add<InsufficientResources>();
  registry.add<CurrencyAddition>();
}
