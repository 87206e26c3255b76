/*
 * Fills a panel of ability buttons and passes the chosen one to the player. The label text is also
 * the key: onStart looks up description and icon by it, and UpdatePlayer hands the same text to
 * AbilityEnabler. A choice counts only after CanSelect has opened the selection, and the first one
 * closes it again.
 */
#include "player/ability_selection.h"

#include "platform/anim/animator.h"
#include "platform/core/engine.h"
#include "platform/core/entity.h"
#include "platform/ui/image.h"
#include "platform/ui/text.h"
#include "player/ability_table.h"
#include "player/player_script.h"
#include "shell/audio_manager.h"

namespace {

/// The name on a button: its "Text" child, else its first label.
furrow::ui::Text* labelOf(furrow::Entity* b) {
  if (!b) return nullptr;
  if (furrow::Entity* name = b->transform().find("Text"))
    if (auto* t = name->getComponent<furrow::ui::Text>()) return t;
  return b->getComponentInChildren<furrow::ui::Text>(true);
}

/// The line under a button's name, if the button has one.
furrow::ui::Text* descriptionOf(furrow::Entity* b) {
  furrow::Entity* d = b ? b->transform().find("Description") : nullptr;
  return d ? d->getComponent<furrow::ui::Text>() : nullptr;
}

/// The picture of a button: its "Icon" child, else its own image.
furrow::ui::Image* iconOf(furrow::Entity* b) {
  if (!b) return nullptr;
  if (furrow::Entity* icon = b->transform().find("Icon"))
    if (auto* img = icon->getComponent<furrow::ui::Image>()) return img;
  return b->getComponent<furrow::ui::Image>();
}

}  // namespace

void AbilitySelection::onStart() {
  anim = entity().getComponent<furrow::Animator>();
  furrow::Animator* a = anim.get();
  if (isAngel) {
    if (a) a->setTrigger("angel");
    // The angel panel fills two labels and the level panel three; the devil panel keeps the texts
    // its buttons already have.
    for (int i = 0; i < 2; ++i)
      if (furrow::ui::Text* t = labelOf(button[std::size_t(i)].get())) t->setText(skill[std::size_t(i)]);
  } else if (isLevel) {
    if (a) a->setTrigger("level");
    for (int i = 0; i < 3; ++i)
      if (furrow::ui::Text* t = labelOf(button[std::size_t(i)].get())) t->setText(skill[std::size_t(i)]);
  } else if (isDevil) {
    if (a) a->setTrigger("devil");
  }
  // Must follow the label texts set above, since the lookup reads them. A text with no matching
  // ability clears the description but leaves the picture alone.
  for (const furrow::EntityRef& b : button) {
    furrow::ui::Text* t = labelOf(b.get());
    if (!t) continue;
    const AbilityEntry* ability = FindAbility(t->text);
    if (furrow::ui::Text* d = descriptionOf(b.get()))
      d->setText(ability ? std::string(ability->description) : std::string());
    if (!ability) continue;
    if (furrow::ui::Image* img = iconOf(b.get())) img->sprite = std::string(ability->icon);
  }
}

void AbilitySelection::CanSelect() {
  canSelect = true;
  if (AudioManager::instance) AudioManager::instance->Play("AbilitySelection", "SFX");
}

// Plays the same sound as CanSelect without opening the selection.
void AbilitySelection::SFX() {
  if (AudioManager::instance) AudioManager::instance->Play("AbilitySelection", "SFX");
}

void AbilitySelection::DestroyObject() { engine().destroy(&entity()); }

void AbilitySelection::UpdatePlayer(furrow::Entity* chosen) {
  if (!canSelect) return;
  // Cleared before anything else happens, so a second press does nothing until CanSelect runs
  // again. The choice is spent even when the player or the label is absent.
  canSelect = false;
  if (furrow::Animator* a = anim.get()) a->setTrigger("poof");
  furrow::ui::Text* label = labelOf(chosen);
  if (PlayerScript* p = ps.get(); p && label) p->AbilityEnabler(label->text);
}

void AbilitySelection::visitFields(furrow::FieldVisitor& v) {
  v.field("ps", ps);
  v.field("isAngel", isAngel);
  v.field("isDevil", isDevil);
  v.field("isLevel", isLevel);
  v.field("skill", skill);
  v.field("button", button);
  v.state("canSelect", canSelect);
}
