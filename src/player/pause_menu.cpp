/*
 * Opens and closes the pause panel, holding scaled time at 0 while it is open, and fills it with
 * the abilities obtained. Keys and buttons both go through OnClickIn and OnClickOut. ShowAbilities
 * starts a routine that adds the slots one by one and records each, so that OnClickOut can destroy
 * them; `listing` holds that routine while it runs.
 */
#include "player/pause_menu.h"

#include "battle/scene_index.h"
#include "platform/core/engine.h"
#include "platform/core/entity.h"
#include "platform/input/input.h"
#include "platform/ui/image.h"
#include "platform/ui/rect_transform.h"
#include "player/ability_table.h"
#include "player/player_abilities.h"
#include "player/player_script.h"
#include "shell/fade_control_script.h"

void PauseMenu::onStart() { player = PlayerScript::player; }

bool PauseMenu::IsOpen() const {
  furrow::Entity* p = panel.get();
  return p && p->activeSelf();
}

void PauseMenu::onUpdate() {
  // The desktop's pause keys do what the pause and resume buttons do.
  const furrow::Input* input = engine().service<furrow::Input>();
  if (!input) return;
  if (!input->keyWentDown(furrow::Key::Escape) && !input->keyWentDown(furrow::Key::P)) return;
  if (IsOpen())
    OnClickOut();
  else
    OnClickIn();
}

void PauseMenu::OnClickIn() {
  engine().time().setTimeScale(0.f);
  if (furrow::Entity* p = panel.get()) p->setActive(true);
}

void PauseMenu::OnClickOut() {
  // Stopped before the slots are destroyed, or the routine would go on adding slots after the
  // panel has closed.
  if (listing) stopRoutine(listing);
  listing = {};
  for (const furrow::EntityRef& slot : abilityGameObjects)
    if (furrow::Entity* e = slot.get()) engine().destroy(e);
  abilityGameObjects.clear();
  engine().time().setTimeScale(1.f);
  if (furrow::Entity* p = panel.get()) p->setActive(false);
}

void PauseMenu::BackToMenu() {
  if (FadeControlScript::fcs) {
    FadeControlScript::fcs->SceneChange(scenes::kMenu);
    return;
  }
  // Started without the shell (a battle on its own): the run starts over.
  engine().time().setTimeScale(1.f);
  engine().loadScene(2);
}

void PauseMenu::ShowAbilities() {
  if (listing) stopRoutine(listing);
  listing = startRoutine(SlotRoutine());
}

furrow::Routine PauseMenu::SlotRoutine() {
  if (!player) player = PlayerScript::player;
  // A copy: the list is walked over several frames.
  const std::vector<std::string> names = player ? player->abilities().abilitiesObtained : std::vector<std::string>{};
  furrow::Entity* parent = pauseMenuTransform.get();
  for (std::size_t k = 0; k < names.size(); ++k) {
    furrow::Entity* slot = engine().instantiate(abilityPrefab, parent);
    if (slot) {
      // Four to a row, columns 300 apart and rows 350 apart, going down: k = 5 is column 1 of row
      // 1, at (-150, 200).
      const furrow::Vec2 at(300.f * float(k % 4) - 450.f, 550.f - 350.f * float(k / 4));
      if (auto* rt = slot->getComponent<furrow::ui::RectTransform>())
        rt->setAnchoredPosition(at);
      else
        slot->transform().setLocalPosition(furrow::Vec3(at, 0.f));
      if (const AbilityEntry* ability = FindAbility(names[k]))
        if (auto* img = slot->getComponentInChildren<furrow::ui::Image>(true)) img->sprite = std::string(ability->icon);
      abilityGameObjects.push_back(slot);
    }
    // Real seconds, because scaled time stands still while the game is paused and a scaled wait
    // would not end.
    co_await furrow::wait::realSeconds(0.2f);
  }
  // Forgets the finished routine, so that a later close or refill does not try to stop it.
  listing = {};
}

void PauseMenu::visitFields(furrow::FieldVisitor& v) {
  v.field("abilityPrefab", abilityPrefab);
  v.field("pauseMenuTransform", pauseMenuTransform);
  v.field("panel", panel);
  v.state("player", player);
  v.state("abilityGameObjects", abilityGameObjects);
}
