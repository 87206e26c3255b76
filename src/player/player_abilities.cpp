// The farmhand's in-run abilities: the pool a level-up picks from, applying a choice, the shields,
// and the angel room's offer.
#include "player/player_abilities.h"

#include <cmath>
#include <string>

#include "battle/battle_run.h"
#include "battle/enemy_shot.h"
#include "platform/core/engine.h"
#include "platform/core/entity.h"
#include "player/ability_selection.h"
#include "player/cheese_shield_pivot.h"
#include "player/player_movement.h"
#include "player/player_script.h"
#include "player/player_vitals.h"
#include "player/protect_shield.h"
#include "shell/player_attributes.h"

namespace {

// Halves go to the even neighbour under the default rounding mode: 2.5 gives 2, 3.5 gives 4.
int roundEven(float x) {
  return int(std::nearbyint(x));
}

}  // namespace

PlayerScript& PlayerAbilities::farmhand() const {
  PlayerScript* f = entity().getComponent<PlayerScript>();
  FURROW_ASSERT(f, "PlayerAbilities: a part of the farmhand on an entity without PlayerScript");
  return *f;
}

void PlayerAbilities::onStart() {
  // The pets first: a run with a pet is offered "Pets Power Up", so the pool is filled once they exist.
  PetSetUp();
  AbilitySetup();
  // AbilitySetup resets the flags, so the starting abilities can only be taken after it. The list
  // is static and is emptied so that a later farmhand does not take them again.
  for (const std::string& ability : startingAbilities) Obtain(ability);
  startingAbilities.clear();
}

// Fills the map and the order list with the same names from the table, all marked as not obtained.
// What abilitiesObtained holds is left alone.
void PlayerAbilities::AbilitySetup() {
  abilities.clear();
  abilityPoolOrder.clear();
  const bool hasPet = bool(pet1) || bool(pet2);
  for (const AbilityEntry& a : AbilityTable()) {
    if (a.offer == AbilityOffer::Never || (a.offer == AbilityOffer::WithPet && !hasPet)) continue;
    abilities[std::string(a.name)] = false;
    abilityPoolOrder.emplace_back(a.name);
  }
}

void PlayerAbilities::PetSetUp() {
  const PlayerAttributes* pa = PlayerAttributes::pa;
  if (!pa) return;
  // Slot 1 sits a little lower and behind; slot 2 stands on the farmhand's own spot.
  pet1 = CreatePet(pa->petDog1, pa->petCat1, pa->petCrow1, pa->pet1Power, follow1, 0.2f);
  pet2 = CreatePet(pa->petDog2, pa->petCat2, pa->petCrow2, pa->pet2Power, follow2, 0.f);
}

furrow::Entity* PlayerAbilities::CreatePet(bool dog, bool cat, bool crow, int slotPower,
                                           const furrow::EntityRef& anchor, float offset) {
  // When several flags are set, dog goes before cat and cat before crow. With no flag this picks
  // the crow, which the next line discards.
  const furrow::TemplateRef& prefab = dog ? dogPrefab : cat ? catPrefab : crowPrefab;
  if (!dog && !cat && !crow) return nullptr;
  if (!prefab.resolved) {
    engine().log().error("PlayerScript: the loadout names a pet whose template is not set");
    return nullptr;
  }
  const furrow::Vec3 p = transform().position();
  // The height is the y scale of the template's root. With p.y 1, height 0.6 and offset 0.2, a dog
  // is placed at y 1 - 0.3 - 0.2 = 0.5.
  const float height = prefab.resolved->root().transform().localScale().y;
  // A dog or a cat stands on the ground under the farmhand's middle; a crow flies at its height.
  const furrow::Vec3 at = dog || cat ? furrow::Vec3(p.x, p.y - 0.5f * height - offset, p.z)
                                     : furrow::Vec3(p.x, p.y, p.z - offset);
  furrow::Entity* pet = engine().instantiate(*prefab.resolved, at, furrow::identityRotation());
  if (!pet) return nullptr;
  const float multiplier = PlayerAttributes::pa ? PlayerAttributes::pa->petPowerUpMultiplier : 1.f;
  // The pet's own component (of the companions) takes its power and anchor by name.
  const int power = roundEven((multiplier + 1.f) * float(slotPower));
  // A result of 0 means that nothing on the pet took the call. The pet is kept even then, and a
  // failed SetPower skips Follow.
  if (pet->invoke("SetPower", power) == 0 || pet->invoke("Follow", anchor) == 0)
    engine().log().error("PlayerScript: the pet '" + prefab.path + "' takes no power or anchor (SetPower, Follow)");
  return pet;
}

void PlayerAbilities::PowerUpPets() {
  for (const furrow::EntityRef& pet : {pet1, pet2})
    if (furrow::Entity* e = pet.get()) e->invoke("PowerUp");
}

bool PlayerAbilities::HasAbility(const std::string& name) const {
  // An unknown name counts as not obtained, and looking it up with find adds no entry for it.
  auto it = abilities.find(name);
  return it != abilities.end() && it->second;
}

// Walks the order list, so an ability obtained from outside the pool does not show up here, even
// though Obtain adds it to the map. Without an order list the map's entries serve instead, sorted
// by name.
std::vector<std::string> PlayerAbilities::RemainingPool() const {
  std::vector<std::string> remaining;
  if (!abilityPoolOrder.empty()) {
    for (const std::string& name : abilityPoolOrder)
      if (!HasAbility(name)) remaining.push_back(name);
  } else {
    for (const auto& [name, obtained] : abilities)
      if (!obtained) remaining.push_back(name);
  }
  return remaining;
}

// Both results come from the base values, not the current ones, so repeated calls do not pile up.
// At 50 of 100 health, `lost` is 0.5: base power 50 becomes 100 and the speed gains 1. Full health
// brings both back to their base.
void PlayerAbilities::RecomputeHealthAbilities() {
  PlayerScript& f = farmhand();
  const PlayerVitals& v = f.vitals();
  if (v.healthMax <= 0) return;
  PlayerMovement& m = f.movement();
  const float lost = float(v.healthMax - v.healthPoints) / float(v.healthMax);
  if (stamina) m.power = roundEven(float(m.basePower) * (1.f + 2.f * lost));
  if (enmity) m.movementSpeed = m.OriginalMovementSpeed() + 2.f * lost;
}

void PlayerAbilities::AddShield(bool cheese) {
  const furrow::TemplateRef& prefab = cheese ? cheeseProtectionPrefab : protectShield;
  // The other shield, if it is there: the new one goes a quarter turn from it.
  furrow::Entity* other = (cheese ? shield1 : shield2).get();
  // The first shield starts at the farmhand's own rotation. A later one starts 90 degrees round
  // from wherever the other shield is at this moment.
  furrow::Quat rot = transform().rotation();
  if (protect && other)
    rot = other->transform().rotation() * furrow::eulerToQuat(furrow::Vec3(0.f, 90.f, 0.f));
  else
    protect = true;
  if (!prefab.resolved) return;
  furrow::Entity* s = engine().instantiate(*prefab.resolved, transform().position(), rot);
  if (cheese) {
    shield2 = s;
    if (auto* pivot = s ? s->getComponent<CheeseShieldPivot>() : nullptr)
      pivot->playerTransform = entity().ref();
  } else {
    shield1 = s;
    if (auto* pivot = s ? s->getComponent<ProtectShieldPivot>() : nullptr)
      pivot->playerTransform = entity().ref();
  }
}

void PlayerAbilities::AbilityEnabler(const std::string& ability) {
  PlayerVitals& vitals = farmhand().vitals();
  // The heal returns early: nothing is recorded in abilitiesObtained, and ContinueLevelUps is not
  // called.
  if (ability == kHealChoice) {
    // Not an ability: the heal alone, and time comes back.
    vitals.HealPlayer(roundEven(vitals.healModifier * float(vitals.healthMax / 8)));
    if (BattleRun* run = BattleRun::current) run->RestoreTime();
    return;
  }
  Obtain(ability);
  vitals.ContinueLevelUps();
  if (BattleRun* run = BattleRun::current) run->RestoreTime();
}

// The name is recorded even when the table has no entry or no effect for it. The effect runs
// before the flag is set, so HasAbility still answers false for a new ability while it is being
// applied. Taking the same ability twice lists it twice and applies its effect twice.
void PlayerAbilities::Obtain(const std::string& ability) {
  abilitiesObtained.push_back(ability);
  if (const AbilityEntry* entry = FindAbility(ability); entry && entry->effect) entry->effect(farmhand(), shots);
  abilities[ability] = true;
}

void PlayerAbilities::onTriggerEnter(const furrow::TriggerEvent& e) {
  if (farmhand().vitals().healthPoints <= 0) return;
  const std::string_view tag = e.otherTag;
  if (tag == "Angel") {
    OpenAngelChoice(e.other.get());
  } else if (tag == "EnemyBullet") {
    // The collider that was hit may sit below the shot's root, so the search goes up through the
    // parents. Something tagged as a bullet but without an EnemyShot does nothing.
    const furrow::Entity* other = e.other.get();
    if (EnemyShot* shot = other ? other->getComponentInParent<EnemyShot>() : nullptr)
      farmhand().TakeDamage(shot->ShotDamage(), shot->ShotEntity());
  }
}

void PlayerAbilities::OpenAngelChoice(furrow::Entity* angel) {
  // The tag is read afresh here, not from the event, and is taken off at once: a second trigger
  // event for the same angel then stops at this check and cannot open another choice.
  if (!angel || !angel->compareTag("Angel")) return;
  angel->setTag("Untagged");
  furrow::Engine& eng = engine();
  const int r = eng.random().range(0, 100);
  if (furrow::Entity* screen = eng.instantiate(farmhand().vitals().abilitySelection, eng.find("Canvas"))) {
    if (auto* sel = screen->getComponent<AbilitySelection>()) {
      // Slot 0 holds the blessing drawn with `r`, slot 1 the heal, which AbilityEnabler recognises
      // by kHealChoice.
      sel->isAngel = true;
      sel->ps = &farmhand();
      sel->skill[0] = std::string(AngelBlessing(r));
      sel->skill[1] = std::string(kHealChoice);
    }
  }
  eng.destroy(angel);
}

void PlayerAbilities::visitFields(furrow::FieldVisitor& v) {
  // The dump wants a map with a transparent comparator; the copy only serves the dump.
  std::map<std::string, bool, std::less<>> abilityDump(abilities.begin(), abilities.end());
  v.state("abilities", abilityDump);
  v.state("abilityPoolOrder", abilityPoolOrder);
  v.field("abilitiesObtained", abilitiesObtained);
  v.field("pierce", shots.pierce);
  v.field("projectileStun", shots.stun);
  v.field("clone", shots.clone);
  v.field("tracking", shots.tracking);
  v.field("explosive", shots.explosive);
  v.field("drain", shots.drain);
  v.field("ricochet", shots.ricochet);
  v.field("protect", protect);
  v.field("threeWay", threeWay);
  v.field("lucky", lucky);
  v.field("enmity", enmity);
  v.field("stamina", stamina);
  v.field("cheeseProtectionPrefab", cheeseProtectionPrefab);
  v.field("protectShield", protectShield);
  v.state("shield1", shield1);
  v.state("shield2", shield2);
  v.field("dogPrefab", dogPrefab);
  v.field("catPrefab", catPrefab);
  v.field("crowPrefab", crowPrefab);
  v.field("pet1", pet1);
  v.field("pet2", pet2);
  v.field("follow1", follow1);
  v.field("follow2", follow2);
}
