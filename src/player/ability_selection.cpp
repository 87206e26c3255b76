#include "player/ability_selection.h"

#include "platform/anim/animator.h"
#include "platform/core/engine.h"
#include "platform/core/entity.h"
#include "platform/ui/image.h"
#include "platform/ui/text.h"
#include "player/player_script.h"
#include "shell/audio_manager.h"

namespace {

/// Every ability a card can name, at its icon's index in the icon arrays, with one plain line for its
/// card: what choosing it does to the farmhand.
struct AbilityCard {
  std::string_view ability;
  std::string_view line;
};
constexpr std::array<AbilityCard, kAbilityIconCount> kCards = {{
    {"Heal", "Get back some of your health"},
    {"Heal Up", "Heals give you more health"},
    {"Health Up", "More maximum health"},
    {"Piercing", "Throws go through enemies"},
    {"Stun", "Hits stun enemies"},
    {"Clone", "A kill may leave a clone of you"},
    {"Ricochet", "Throws bounce off a wall"},
    {"Tracking", "Throws home in on the target"},
    {"Explosive", "Defeated enemies explode"},
    {"Pets Power Up", "Your pets hit harder"},
    {"Drain", "Kills heal you"},
    {"Protection", "A circling shield stops shots"},
    {"Cheese", "Circling cheese stuns enemies"},
    {"Enmity", "Run faster the more health you have lost"},
    {"Stamina", "Hit harder the more health you have lost"},
    {"Lucky", "Enemies drop more coins"},
    {"Three Way", "Throw three at once"},
    {"Bullet Speed Up", "Throw faster"},
}};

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

int AbilityIconIndex(std::string_view ability) {
  for (int i = 0; i < kAbilityIconCount; ++i)
    if (kCards[std::size_t(i)].ability == ability) return i;
  return -1;
}

std::string_view AbilityDescription(std::string_view ability) {
  const int i = AbilityIconIndex(ability);
  return i < 0 ? std::string_view() : kCards[std::size_t(i)].line;
}

void AbilitySelection::onStart() {
  anim = entity().getComponent<furrow::Animator>();
  furrow::Animator* a = anim.get();
  if (isAngel) {
    if (a) a->setTrigger("angel");
    for (int i = 0; i < 2; ++i)
      if (furrow::ui::Text* t = labelOf(button[std::size_t(i)].get())) t->setText(skill[std::size_t(i)]);
  } else if (isLevel) {
    if (a) a->setTrigger("level");
    for (int i = 0; i < 3; ++i)
      if (furrow::ui::Text* t = labelOf(button[std::size_t(i)].get())) t->setText(skill[std::size_t(i)]);
  } else if (isDevil) {
    if (a) a->setTrigger("devil");
  }
  for (const furrow::EntityRef& b : button) {
    furrow::ui::Text* t = labelOf(b.get());
    if (!t) continue;
    if (furrow::ui::Text* d = descriptionOf(b.get())) d->setText(std::string(AbilityDescription(t->text)));
    const int icon = AbilityIconIndex(t->text);
    if (icon < 0) continue;
    if (furrow::ui::Image* img = iconOf(b.get())) img->sprite = spriteArray[std::size_t(icon)];
  }
}

void AbilitySelection::CanSelect() {
  canSelect = true;
  if (AudioManager::instance) AudioManager::instance->Play("AbilitySelection", "SFX");
}

void AbilitySelection::SFX() {
  if (AudioManager::instance) AudioManager::instance->Play("AbilitySelection", "SFX");
}

void AbilitySelection::DestroyObject() { engine().destroy(&entity()); }

void AbilitySelection::UpdatePlayer(furrow::Entity* chosen) {
  if (!canSelect) return;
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
  v.field("spriteArray", spriteArray);
  v.state("canSelect", canSelect);
}
