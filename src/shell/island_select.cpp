/*
 * Swaps the picture shown in an island layer and checks that the picture table is complete.
 */
#include "shell/island_select.h"

#include "platform/core/engine.h"
#include "platform/core/entity.h"

// An unset holder or picture leaves the layer as it is. Children already awaiting destruction are
// skipped, so a second swap in the same frame does not destroy them again.
void IslandSelect::ShowPicture(furrow::Entity* holder, const furrow::TemplateRef& picture) {
  if (!holder || !picture) return;
  furrow::Engine& e = holder->engine();
  for (furrow::Entity* child : holder->transform().children())
    if (!child->isDestroyPending()) e.destroy(child);
  e.instantiate(*picture.resolved, holder);
}

void IslandSelect::visitFields(furrow::FieldVisitor& v) {
  v.field("chapterMenuTMPro", chapterMenuTMPro);
  v.field("clearedTMPro", clearedTMPro);
  v.field("backIsland", backIsland);
  v.field("mainIsland", mainIsland);
  v.field("frontIsland", frontIsland);
  v.field("islandSprites", islandSprites);
}

std::string IslandSelect::validate() const {
  // With 5 chapters this asks for 15 pictures, the last at index 14.
  if (islandSprites.size() != std::size_t(3 * kChapters))
    return "islandSprites: needs " + std::to_string(3 * kChapters) + " pictures (three per chapter), has " +
           std::to_string(islandSprites.size());
  return {};
}
