/*
 * Adds the pet, its animation relay and the farmhand's clone to the registry passed in.
 */
#include "companions/companion_components.h"

#include "companions/pet_animation.h"
#include "companions/pet_follow.h"
#include "companions/player_clone_script.h"
#include "platform/core/component_registry.h"

void registerCompanionComponents(furrow::ComponentRegistry& registry) {
  registry.add<PetFollow>();
  registry.add<PetAnimation>();
  registry.add<PlayerCloneScript>();
}
