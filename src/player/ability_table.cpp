// The farmhand's abilities: adding one is one entry here (and its effect, when it needs a new one).
#include "player/ability_table.h"

#include <array>

#include "player/player_abilities.h"
#include "player/player_movement.h"
#include "player/player_script.h"
#include "player/player_vitals.h"

namespace {

// Designated fields: an entry leaves out what it does not have (offered by the pool, no angel odds,
// the built-in player's least liking).
constexpr std::array kAbilities = {
    AbilityEntry{.name = "Piercing",
                 .icon = "Sprites/Abilities/Piercing",
                 .description = "Throws go through enemies",
                 .autopilotRank = 1,
                 .effect = [](PlayerScript&, ShotModifiers& s) { s.pierce = true; }},
    AbilityEntry{.name = "Stun",
                 .icon = "Sprites/Abilities/Stun",
                 .description = "Hits stun enemies",
                 .autopilotRank = 10,
                 .effect = [](PlayerScript&, ShotModifiers& s) { s.stun = true; }},
    AbilityEntry{.name = "Clone",
                 .icon = "Sprites/Abilities/Clone",
                 .description = "A kill may leave a clone of you",
                 .autopilotRank = 15,
                 .effect = [](PlayerScript&, ShotModifiers& s) { s.clone = true; }},
    AbilityEntry{.name = "Ricochet",
                 .icon = "Sprites/Abilities/Ricochet",
                 .description = "Throws bounce off a wall",
                 .autopilotRank = 2,
                 .effect = [](PlayerScript&, ShotModifiers& s) { s.ricochet = 1; }},
    AbilityEntry{.name = "Tracking",
                 .icon = "Sprites/Abilities/Tracking",
                 .description = "Throws home in on the target",
                 .autopilotRank = 8,
                 .effect = [](PlayerScript&, ShotModifiers& s) { s.tracking = true; }},
    AbilityEntry{.name = "Explosive",
                 .icon = "Sprites/Abilities/Explosive",
                 .description = "Defeated enemies explode",
                 .autopilotRank = 7,
                 .effect = [](PlayerScript&, ShotModifiers& s) { s.explosive = true; }},
    AbilityEntry{.name = "Drain",
                 .icon = "Sprites/Abilities/Drain",
                 .description = "Kills heal you",
                 .autopilotRank = 5,
                 .effect = [](PlayerScript&, ShotModifiers& s) { s.drain = true; }},
    AbilityEntry{.name = "Protection",
                 .icon = "Sprites/Abilities/Protection",
                 .description = "A circling shield stops shots",
                 .autopilotRank = 4,
                 .effect = [](PlayerScript& f, ShotModifiers&) { f.abilities().AddShield(false); }},
    AbilityEntry{.name = "Enmity",
                 .icon = "Sprites/Abilities/Enmity",
                 .description = "Run faster the more health you have lost",
                 .autopilotRank = 13,
                 .effect =
                     [](PlayerScript& f, ShotModifiers&) {
                       // The flag goes up first so that the recompute on the next line already
                       // runs with it set; in the other order it would still run with the old
                       // value.
                       f.abilities().enmity = true;
                       // Run at once because the farmhand may already have lost health when the
                       // ability is chosen.
                       f.abilities().RecomputeHealthAbilities();
                     }},
    AbilityEntry{.name = "Stamina",
                 .icon = "Sprites/Abilities/Stamina",
                 .description = "Hit harder the more health you have lost",
                 .autopilotRank = 6,
                 .effect =
                     [](PlayerScript& f, ShotModifiers&) {
                       // Same order as for Enmity: flag first, then the recompute, so that the new
                       // state is in place when it runs.
                       f.abilities().stamina = true;
                       f.abilities().RecomputeHealthAbilities();
                     }},
    // Each existing pet gains half its power again (power += power / 2, in whole numbers).
    AbilityEntry{.name = "Pets Power Up",
                 .icon = "Sprites/Abilities/PetsPowerUp",
                 .description = "Your pets hit harder",
                 .offer = AbilityOffer::WithPet,
                 .autopilotRank = 16,
                 .effect = [](PlayerScript& f, ShotModifiers&) { f.abilities().PowerUpPets(); }},
    AbilityEntry{.name = "Lucky",
                 .icon = "Sprites/Abilities/Lucky",
                 .description = "Enemies drop more coins",
                 .autopilotRank = 11,
                 .effect = [](PlayerScript& f, ShotModifiers&) { f.abilities().lucky = true; }},
    // Angel rooms bless with these two and Health Up, in this order of their odds.
    AbilityEntry{.name = "Heal Up",
                 .icon = "Sprites/Abilities/HealUp",
                 .description = "Heals give you more health",
                 .offer = AbilityOffer::Never,
                 .autopilotRank = 9,
                 .angelOdds = 40,
                 .effect = [](PlayerScript& f, ShotModifiers&) { f.vitals().healModifier += 0.5f; }},
    AbilityEntry{.name = "Bullet Speed Up",
                 .icon = "Sprites/Abilities/BulletSpeedUp",
                 .description = "Throw faster",
                 .offer = AbilityOffer::Never,
                 .autopilotRank = 12,
                 .angelOdds = 35,
                 .effect = [](PlayerScript& f, ShotModifiers&) { f.movement().ThrowFaster(0.25f); }},
    AbilityEntry{.name = "Health Up",
                 .icon = "Sprites/Abilities/HealthUp",
                 .description = "More maximum health",
                 .autopilotRank = 3,
                 .angelOdds = 25,
                 .effect = [](PlayerScript& f, ShotModifiers&) { f.vitals().GrowHealth(); }},
    AbilityEntry{.name = "Three Way",
                 .icon = "Sprites/Abilities/ThreeWay",
                 .description = "Throw three at once",
                 .autopilotRank = 0,
                 .effect = [](PlayerScript& f, ShotModifiers&) { f.abilities().threeWay = true; }},
    // A devil's card: its template names it.
    AbilityEntry{.name = "Cheese",
                 .icon = "Sprites/Abilities/Cheese",
                 .description = "Circling cheese stuns enemies",
                 .offer = AbilityOffer::Never,
                 .autopilotRank = 14,
                 .effect = [](PlayerScript& f, ShotModifiers&) { f.abilities().AddShield(true); }},
    // The angel's heal: AbilityEnabler heals and keeps nothing, so it has no effect of its own.
    AbilityEntry{.name = kHealChoice,
                 .icon = "Sprites/Abilities/Heal",
                 .description = "Get back some of your health",
                 .offer = AbilityOffer::Never},
};

}  // namespace

// The span only views the constant array, which lives as long as the program, so callers may keep
// it or pointers to its entries. The order seen is the order written above, so an entry put in the
// middle moves all later ones along by one place.
std::span<const AbilityEntry> AbilityTable() {
  // The array's length is deduced from its entries and goes into the span, so a new entry needs no
  // count changed elsewhere.
  return kAbilities;
}

// Adds up the angel odds in table order and stops at the first entry whose running sum exceeds
// `roll`. With 40, 35 and 25 the sums are 40, 75 and 100, so 0 to 39 gives Heal Up, 40 to 74
// Bullet Speed Up and 75 to 99 Health Up. A roll of 60 fails against 40 and stops at 75. Changing
// one entry's odds shifts the ranges of those after it.
std::string_view AngelBlessing(int roll) {
  // Stays empty only if no entry has angel odds.
  std::string_view last;
  int upTo = 0;
  for (const AbilityEntry& a : kAbilities) {
    // An entry without odds must not reach `last`: it would add nothing to the sum, yet a roll
    // past the end would then return the table's final entry, Heal, instead of Health Up.
    if (a.angelOdds <= 0) continue;
    // The upper limit of this entry's share, itself not included; the share begins where the
    // previous sum ended.
    upTo += a.angelOdds;
    // Noted before the test, so that the break leaves the entry that owns the roll, and running
    // off the table leaves the last one with odds: a roll of 100 still gives Health Up.
    last = a.name;
    // Strictly less, because rolls start at 0: Heal Up owns exactly 40 of them, and a roll of 40
    // already belongs to Bullet Speed Up.
    if (roll < upTo) break;
  }
  // The view points at the entry's string literal, so it stays valid after the return.
  return last;
}

// Walks the table and compares names exactly, case included; were a name there twice, the first
// entry would win. The name is the key by which the pause panel finds an obtained ability's icon,
// so a renamed entry is no longer found under its old name.
const AbilityEntry* FindAbility(std::string_view name) {
  // Taken by reference because its address is returned; the address of a copy would dangle.
  for (const AbilityEntry& a : kAbilities)
    if (a.name == name) return &a;
  // Callers have to test for this: the pause panel, for one, then leaves the slot's image as its
  // template has it.
  return nullptr;
}
