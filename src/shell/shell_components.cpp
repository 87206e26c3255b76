#include "shell/shell_components.h"

#include "equipment/item_database.h"
#include "platform/core/component_registry.h"
#include "shell/audio_manager.h"
#include "shell/object_pooler.h"
#include "shell/player_attributes.h"
#include "shell/settings_button_script.h"

void registerShellComponents(furrow::ComponentRegistry& registry) {
  registry.add<PlayerAttributes>();
  registry.add<ObjectPooler>();
  registry.add<AudioManager>();
  registry.add<ItemDatabase>();
  registry.add<SettingsButtonScript>();
}
