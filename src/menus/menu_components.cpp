/*
 * Adds eight menu component types to the caller's registry, one add call per type; a further type
 * registered here needs its header included above as well as its own line in
 * registerMenuComponents.
 */
#include "menus/menu_components.h"

#include "menus/bottom_bar.h"
#include "menus/island_enlarge.h"
#include "menus/island_select.h"
#include "menus/main_menu_bar_script.h"
#include "menus/main_menu_pop_up.h"
#include "menus/main_menu_setup.h"
#include "menus/scroll_rect_ex.h"
#include "menus/second_scroll_rect.h"
#include "platform/core/component_registry.h"

void registerMenuComponents(furrow::ComponentRegistry& registry) {
  registry.add<BottomBar>();
  registry.add<SecondScrollRect>();
  registry.add<ScrollRectEx>();
  registry.add<MainMenuPopUp>();
  registry.add<MainMenuBarScript>();
  registry.add<IslandEnlarge>();
  registry.add<IslandSelect>();
  registry.add<MainMenuSetup>();
}
