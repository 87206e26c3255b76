/*
 * Each enable asks the PauseMenu, looked up once at creation from the parent upwards, to list the
 * abilities.
 */
#include "player/ability_slot_creation.h"

#include "platform/core/entity.h"
#include "player/pause_menu.h"

void AbilitySlotCreation::onCreate() {
  furrow::Entity* parent = entity().transform().parent();
  pm = parent ? parent->getComponentInParent<PauseMenu>() : nullptr;
}

void AbilitySlotCreation::onEnable() {
  if (PauseMenu* m = pm.get()) m->ShowAbilities();
}
