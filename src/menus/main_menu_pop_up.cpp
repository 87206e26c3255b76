/*
 * Turns menu operations into triggers of one shared animator; without an animator the request is
 * logged and dropped.
 */
#include "menus/main_menu_pop_up.h"

#include <string>

#include "platform/core/engine.h"

void MainMenuPopUp::trigger(std::string_view name) {
  if (furrow::Animator* a = anim.get())
    a->setTrigger(name);
  else
    engine().log().warning("MainMenuPopUp: no animator for '" + std::string(name) + "'");
}

void MainMenuPopUp::ShowIslands() {
  trigger("islands");
  // Refreshes the island, name and lock line from the stored chapter on every opening.
  if (IslandSelect* islands = islandSelect.get()) islands->UpdateIslandSelection();
}

void MainMenuPopUp::visitFields(furrow::FieldVisitor& v) {
  v.field("anim", anim);
  v.field("islandSelect", islandSelect);
}
