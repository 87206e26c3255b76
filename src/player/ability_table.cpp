// The farmhand's abilities: adding one is one entry here (and its effect, when it needs a new one).
#include "player/ability_table.h"

#include <array>

#include "player/player_abilities.h"
#include "player/player_movement.h"
#include "player/player_script.h"
#include "player/player_vitals.h"

namespace {

using Offer = AbilityOffer;

constexpr std::array kAbilities = {
    AbilityEntry{"Piercing", "Sprites/Abilities/Piercing", "Throws go through enemies", Offer::Always, 1,
                 [](PlayerScript&, ShotModifiers& s) { s.pierce = true; }},
    AbilityEntry{"Stun", "Sprites/Abilities/Stun", "Hits stun enemies", Offer::Always, 10,
                 [](PlayerScript&, ShotModifiers& s) { s.stun = true; }},
    AbilityEntry{"Clone", "Sprites/Abilities/Clone", "A kill may leave a clone of you", Offer::Always, 15,
                 [](PlayerScript&, ShotModifiers& s) { s.clone = true; }},
    AbilityEntry{"Ricochet", "Sprites/Abilities/Ricochet", "Throws bounce off a wall", Offer::Always, 2,
                 [](PlayerScript&, ShotModifiers& s) { s.ricochet = 1; }},
    AbilityEntry{"Tracking", "Sprites/Abilities/Tracking", "Throws home in on the target", Offer::Always, 8,
                 [](PlayerScript&, ShotModifiers& s) { s.tracking = true; }},
    AbilityEntry{"Explosive", "Sprites/Abilities/Explosive", "Defeated enemies explode", Offer::Always, 7,
                 [](PlayerScript&, ShotModifiers& s) { s.explosive = true; }},
    AbilityEntry{"Drain", "Sprites/Abilities/Drain", "Kills heal you", Offer::Always, 5,
                 [](PlayerScript&, ShotModifiers& s) { s.drain = true; }},
    AbilityEntry{"Protection", "Sprites/Abilities/Protection", "A circling shield stops shots", Offer::Always,
                 4, [](PlayerScript& f, ShotModifiers&) { f.abilities().AddShield(false); }},
    AbilityEntry{"Enmity", "Sprites/Abilities/Enmity", "Run faster the more health you have lost",
                 Offer::Always, 13,
                 [](PlayerScript& f, ShotModifiers&) {
                   f.abilities().enmity = true;
                   f.abilities().RecomputeHealthAbilities();
                 }},
    AbilityEntry{"Stamina", "Sprites/Abilities/Stamina", "Hit harder the more health you have lost",
                 Offer::Always, 6,
                 [](PlayerScript& f, ShotModifiers&) {
                   f.abilities().stamina = true;
                   f.abilities().RecomputeHealthAbilities();
                 }},
    // Each existing pet gains half its power again (PetFollow.power += power / 2). No pet kind is built
    // yet, so the farmhand never has a pet and the pool never offers this.
    AbilityEntry{"Pets Power Up", "Sprites/Abilities/PetsPowerUp", "Your pets hit harder", Offer::WithPet, 16,
                 [](PlayerScript&, ShotModifiers&) {}},
    AbilityEntry{"Lucky", "Sprites/Abilities/Lucky", "Enemies drop more coins", Offer::Always, 11,
                 [](PlayerScript& f, ShotModifiers&) { f.abilities().lucky = true; }},
    AbilityEntry{"Health Up", "Sprites/Abilities/HealthUp", "More maximum health", Offer::Always, 3,
                 [](PlayerScript& f, ShotModifiers&) { f.vitals().GrowHealth(); }},
    AbilityEntry{"Three Way", "Sprites/Abilities/ThreeWay", "Throw three at once", Offer::Always, 0,
                 [](PlayerScript& f, ShotModifiers&) { f.abilities().threeWay = true; }},
    // Offered by angel rooms only.
    AbilityEntry{"Heal Up", "Sprites/Abilities/HealUp", "Heals give you more health", Offer::Never, 9,
                 [](PlayerScript& f, ShotModifiers&) { f.vitals().healModifier += 0.5f; }},
    AbilityEntry{"Bullet Speed Up", "Sprites/Abilities/BulletSpeedUp", "Throw faster", Offer::Never, 12,
                 [](PlayerScript& f, ShotModifiers&) { f.movement().ThrowFaster(0.25f); }},
    AbilityEntry{"Cheese", "Sprites/Abilities/Cheese", "Circling cheese stuns enemies", Offer::Never, 14,
                 [](PlayerScript& f, ShotModifiers&) { f.abilities().AddShield(true); }},
    // The angel's heal: AbilityEnabler heals and keeps nothing, so it has no effect of its own.
    AbilityEntry{kHealChoice, "Sprites/Abilities/Heal", "Get back some of your health", Offer::Never, 50,
                 nullptr},
};

}  // namespace

std::span<const AbilityEntry> AbilityTable() {
  return kAbilities;
}

const AbilityEntry* FindAbility(std::string_view name) {
  for (const AbilityEntry& a : kAbilities)
    if (a.name == name) return &a;
  return nullptr;
}
