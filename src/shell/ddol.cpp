#include "shell/ddol.h"

#include "battle/scene_index.h"
#include "platform/core/engine.h"
#include "platform/storage/key_value_store.h"
#include "shell/audio_manager.h"
#include "shell/player_attributes.h"
#include "shell/store_keys.h"

namespace {
// The loadout of a first run: the base values with nothing equipped.
constexpr int kFirstRunHealth = 150;
constexpr int kFirstRunPower = 50;

void firstRunLoadout() {
  if (PlayerAttributes* pa = PlayerAttributes::pa) {
    pa->health = kFirstRunHealth;
    pa->power = kFirstRunPower;
  }
}
}  // namespace

void DDOL::onStart() {
  furrow::Engine& e = engine();
  e.setPersistent(&entity());
  const bool firstLaunch = e.store().getInt(keys::FirstTime, 0) == 0;
  if (startScene >= 0) {
    const int scene = startScene;
    startScene = -1;
    if (scene == scenes::kMenu && AudioManager::instance) AudioManager::instance->Play("ThemeMusic", "Music");
    if (firstLaunch) firstRunLoadout();
    PlayerAttributes* pa = PlayerAttributes::pa;
    if (pa && startPower > 0) pa->power = startPower;
    if (pa && startHealth > 0) pa->health = startHealth;
    startPower = startHealth = -1;
    e.loadScene(scene);
    return;
  }
  if (!firstLaunch) {
    if (AudioManager::instance) AudioManager::instance->Play("ThemeMusic", "Music");
    e.loadScene(scenes::kMenu);
    return;
  }
  // The tutorial has not been played yet: no music, and the battle scene's first-launch path takes over.
  firstRunLoadout();
  e.loadScene(scenes::kBattle);
}
