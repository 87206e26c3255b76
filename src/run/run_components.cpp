/*
 * Adds the component types listed below to the registry it is given; each add names its class as a
 * template argument, so a new entry also needs that class's header included above.
 */
#include "run/run_components.h"

#include "platform/core/component_registry.h"
#include "run/camera_script.h"
#include "run/level_progressor.h"
#include "run/level_script.h"
#include "run/level_transition_script.h"
#include "run/prototype_rooms.h"
#include "run/room_canvas.h"
#include "run/end_screen_script.h"
#include "run/tutorial_collider.h"

void registerRunComponents(furrow::ComponentRegistry& registry) {
  registry.add<LevelScript>();
  registry.add<LevelProgressor>();
  registry.add<LevelTransitionScript>();
  registry.add<CameraScript>();
  registry.add<TutorialCollider>();
  registry.add<EndScreenScript>();
  registry.add<RoomCanvas>();
  registry.add<PrototypeRooms>();
}
