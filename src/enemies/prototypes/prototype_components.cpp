/*
 * Puts the prototype behaviours into a component registry that the caller owns, with one `add`
 * call for each class. The set is fixed at compile time, because every entry names its type as a
 * template argument. That is why each component's own header is included above.
 */
#include "enemies/prototypes/prototype_components.h"

#include "enemies/prototypes/activateai.h"
#include "enemies/prototypes/bossaiscript.h"
#include "enemies/prototypes/broomaireflect.h"
#include "enemies/prototypes/game_manager.h"
#include "enemies/prototypes/golemscript.h"
#include "enemies/prototypes/grid.h"
#include "enemies/prototypes/grid_overlay.h"
#include "enemies/prototypes/meleemovement.h"
#include "enemies/prototypes/pathfinding.h"
#include "enemies/prototypes/projectilescript.h"
#include "enemies/prototypes/prototype_launch.h"
#include "enemies/prototypes/pumpkinscript.h"
#include "enemies/prototypes/reflectingscript.h"
#include "enemies/prototypes/roaming.h"
#include "enemies/prototypes/show_level.h"
#include "enemies/prototypes/slowdown.h"
#include "enemies/prototypes/targetscript.h"
#include "enemies/prototypes/targetscript2.h"
#include "enemies/prototypes/tree_boss.h"
#include "platform/core/component_registry.h"

// A new prototype component needs two edits here: its header among the includes and its own `add`
// line. The registry itself needs no include beyond its header, as it is only borrowed for the
// call.
void registerPrototypeComponents(furrow::ComponentRegistry& registry) {
  registry.add<bossaiscript>();
  registry.add<activateai>();
  registry.add<pumpkinscript>();
  registry.add<targetscript>();
  registry.add<targetscript2>();
  registry.add<golemscript>();
  registry.add<slowdown>();
  registry.add<meleemovement>();
  registry.add<roaming>();
  registry.add<broomaireflect>();
  registry.add<reflectingscript>();
  registry.add<projectilescript>();
  registry.add<Tree_Boss>();
  registry.add<Grid>();
  registry.add<Pathfinding>();
  registry.add<Game_Manager>();
  registry.add<Show_Level>();
  registry.add<GridOverlay>();
  registry.add<PrototypeLaunch>();
}
