/*
 * Starts a run from the menu in a fixed order: pay the energy, write the loadout into the profile,
 * then change the scene. The loadingScene flag is set only after payment succeeds, so a refused
 * press can be repeated but a successful one cannot pay twice.
 */
#include "progression/open_level.h"

#include "equipment/item_database.h"
#include "platform/core/engine.h"
#include "progression/energy_refill.h"
#include "progression/run_loadout.h"
#include "shell/fade_control_script.h"
#include "shell/player_attributes.h"

void OpenLevel::OnClick() {
  if (loadingScene) return;
  EnergyRefill* energy = EnergyRefill::instance;
  if (!energy) {
    engine().log().warning("OpenLevel: no energy bar in this scene");
    return;
  }
  if (!energy->EnergySpent()) {
    energy->ShowEnergyPurchase();
    return;
  }
  if (PlayerAttributes* pa = PlayerAttributes::pa) {
    // Without an item database the loadout is computed from an empty list, leaving the base values
    // and multipliers.
    const ItemList none;
    const ItemList& equipped = ItemDatabase::Instance ? ItemDatabase::Instance->itemsEquipped : none;
    WriteRunLoadout(*pa, ComputeRunLoadout(equipped, pa->powerUpMultiplier, pa->healthUpMultiplier));
  }
  loadingScene = true;
  FadeControlScript::ChangeScene(engine(), kBattleScene);
}

void OpenLevel::visitFields(furrow::FieldVisitor& v) { v.state("loadingScene", loadingScene); }
