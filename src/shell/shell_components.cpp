/*
 * Enters the shell's component types in the registry it is given, one add call per type. A further
 * type needs both its header and its own add call here before templates can name it.
 */
#include "shell/shell_components.h"

#include "platform/core/component_registry.h"
#include "shell/audio_manager.h"
#include "shell/ddol.h"
#include "shell/destroy_self_script.h"
#include "shell/fade_control_script.h"
#include "shell/fade_scene_change.h"
#include "shell/object_pooler.h"
#include "shell/player_attributes.h"
#include "shell/settings_button_script.h"

void registerShellComponents(furrow::ComponentRegistry& registry) {
  registry.add<PlayerAttributes>();
  registry.add<ObjectPooler>();
  registry.add<AudioManager>();
  registry.add<SettingsButtonScript>();
  registry.add<DDOL>();
  registry.add<FadeSceneChange>();
  registry.add<FadeControlScript>();
  registry.add<DestroySelfScript>();
}
