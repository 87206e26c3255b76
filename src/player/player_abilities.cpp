// The farmhand's in-run abilities: the pool a level-up picks from, what each choice does, the shields,
// and the angel room's offer.
#include <cmath>
#include <string>

#include "platform/anim/animator.h"
#include "platform/core/engine.h"
#include "platform/core/entity.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/text.h"
#include "player/ability_selection.h"
#include "player/cheese_shield_pivot.h"
#include "player/player_script.h"
#include "player/protect_shield.h"
#include "run/level_script.h"

namespace {

/// What a level-up may offer, in the order it walks them.
constexpr const char* kPool[] = {"Piercing", "Stun",      "Clone",         "Ricochet",  "Tracking",
                                 "Explosive", "Drain",    "Protection",    "Enmity",    "Stamina",
                                 "Pets Power Up", "Lucky", "Health Up",    "Three Way"};

int roundEven(float x) { return int(std::nearbyint(x)); }

}  // namespace

void PlayerScript::AbilitySetup() {
  abilities.clear();
  abilityPoolOrder.clear();
  const bool hasPet = bool(pet1) || bool(pet2);
  for (const char* name : kPool) {
    if (std::string_view(name) == "Pets Power Up" && !hasPet) continue;
    abilities[name] = false;
    abilityPoolOrder.emplace_back(name);
  }
}

void PlayerScript::PetSetUp() {
  // Pets come from the loadout's pet flags; while the loadout names no pet there is none to create.
}

bool PlayerScript::HasAbility(const std::string& name) const {
  auto it = abilities.find(name);
  return it != abilities.end() && it->second;
}

void PlayerScript::RecomputeHealthAbilities() {
  if (healthMax <= 0) return;
  const float m = float(healthMax - healthPoints) / float(healthMax);
  if (stamina) power = roundEven(float(basePower) * (1.f + 2.f * m));
  if (enmity) movementSpeed = originalMovementSpeed + 2.f * m;
}

void PlayerScript::AbilityEnabler(const std::string& ability) {
  furrow::Engine& eng = engine();

  if (ability == "Heal") {
    // Not an ability: the heal alone, and time comes back.
    HealPlayer(roundEven(healModifier * float(healthMax / 8)));
    if (LevelScript* seq = LevelScript::ls) seq->RunSpeedUpTime();
    return;
  }
  {
    abilitiesObtained.push_back(ability);

    if (ability == "Heal Up") {
      healModifier += 0.5f;
    } else if (ability == "Health Up") {
      const int a = roundEven(float(healthBase) * 0.25f);
      healthMax += a;
      healthPoints += a;
      // The bar grows with the maximum.
      const float u = float(healthMax) / 100.f + 100.f;
      const furrow::Vec2 outer(1.05f * u, 40.f);
      if (auto* r = healthGameObject.get()) r->setSizeDelta(outer);
      if (auto* r = healthBorder.get()) r->setSizeDelta(outer);
      if (auto* r = healthTaken.get()) r->setSizeDelta(outer);
      if (auto* r = healthBar.get()) {
        r->setSizeDelta(furrow::Vec2(u, 40.f));
        r->setAnchoredPosition(furrow::Vec2(-u / 2.f, 0.f));
      }
      if (auto* t = healthText.get()) t->setText(std::to_string(healthPoints));
    } else if (ability == "Piercing") {
      pierce = true;
    } else if (ability == "Stun") {
      projectileStun = true;
    } else if (ability == "Clone") {
      clone = true;
    } else if (ability == "Ricochet") {
      ricochet = 1;
    } else if (ability == "Tracking") {
      tracking = true;
    } else if (ability == "Explosive") {
      explosive = true;
    } else if (ability == "Pets Power Up") {
      // Each existing pet gains half its power again (PetFollow.power += power / 2). No pet kind is
      // built yet, so PetSetUp never makes pet1 or pet2 and the pool never offers this.
    } else if (ability == "Drain") {
      drain = true;
    } else if (ability == "Protection" || ability == "Cheese") {
      const bool isCheese = ability == "Cheese";
      const furrow::TemplateRef& prefab = isCheese ? cheeseProtectionPrefab : protectShield;
      // The other shield, if it is there: the new one goes a quarter turn from it.
      furrow::Entity* other = (isCheese ? shield1 : shield2).get();
      furrow::Quat rot = transform().rotation();
      if (protect && other)
        rot = other->transform().rotation() * furrow::eulerToQuat(furrow::Vec3(0.f, 90.f, 0.f));
      else
        protect = true;
      if (prefab.resolved) {
        furrow::Entity* s = eng.instantiate(*prefab.resolved, transform().position(), rot);
        if (isCheese) {
          shield2 = s;
          if (auto* pivot = s ? s->getComponent<CheeseShieldPivot>() : nullptr) pivot->playerTransform = entity().ref();
        } else {
          shield1 = s;
          if (auto* pivot = s ? s->getComponent<ProtectShieldPivot>() : nullptr) pivot->playerTransform = entity().ref();
        }
      }
    } else if (ability == "Enmity") {
      enmity = true;
      RecomputeHealthAbilities();
    } else if (ability == "Stamina") {
      stamina = true;
      RecomputeHealthAbilities();
    } else if (ability == "Lucky") {
      lucky = true;
    } else if (ability == "Three Way") {
      threeWay = true;
    } else if (ability == "Bullet Speed Up") {
      if (furrow::Animator* a = anim.get())
        a->setFloat("throwSpeedMultiplier", a->getFloat("throwSpeedMultiplier") + 0.25f);
    }

    abilities[ability] = true;
  }

  // The next level-up that is due, else the level-up is over.
  if (exp >= float(expRequired)) {
    isLevellingUp = true;
    startRoutine(LevelUp(0.5f));
  } else {
    isLevellingUp = false;
  }

  if (LevelScript* seq = LevelScript::ls) seq->RunSpeedUpTime();
}

void PlayerScript::OpenAngelChoice(furrow::Entity* angel) {
  if (!angel || !angel->compareTag("Angel")) return;
  angel->setTag("Untagged");
  furrow::Engine& eng = engine();
  const int r = eng.random().range(0, 100);
  if (furrow::Entity* screen = eng.instantiate(abilitySelection, eng.find("Canvas"))) {
    if (auto* sel = screen->getComponent<AbilitySelection>()) {
      sel->isAngel = true;
      sel->ps = this;
      sel->skill[0] = r < 40 ? "Heal Up" : r < 75 ? "Bullet Speed Up" : "Health Up";
      sel->skill[1] = "Heal";
    }
  }
  eng.destroy(angel);
}
