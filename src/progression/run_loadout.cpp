/*
 * Works out the battle stats for a run from the equipped items and the profile's multipliers.
 * ComputeRunLoadout adds item stats to the base values, scales health and power, and sorts pet
 * power by slot; WriteRunLoadout copies the result into the profile.
 */
#include "progression/run_loadout.h"

#include <cmath>
#include <limits>
#include <string_view>

#include "shell/player_attributes.h"

namespace {
/// Sums of item stats stay in range whatever a damaged inventory file holds.
long long clampSum(long long v) {
  // A quarter of the int range fits an int, and clamping after each addition keeps the running
  // totals small.
  constexpr long long kMax = std::numeric_limits<int>::max() / 4;
  return v > kMax ? kMax : v < -kMax ? -kMax : v;
}
/// The default rounding mode rounds halves to even.
int scaled(float factor, long long sum) {
  const double v = std::nearbyint(double(factor) * double(sum));
  constexpr double kMax = double(std::numeric_limits<int>::max());
  // Limited before the cast, since converting an out-of-range double to int is undefined; infinity
  // and NaN give 0. As for rounding, 1.5 times 25 is 37.5 and gives 38, while 1.5 times 27 is 40.5
  // and gives 40.
  return std::isfinite(v) ? int(std::fmax(-kMax, std::fmin(kMax, v))) : 0;
}
void setKind(std::string_view name, bool& dog, bool& cat, bool& crow) {
  // The match is exact, and a name not listed here sets no flag.
  if (name == "American Shepherd Dog") dog = true;
  else if (name == "Calico Cat") cat = true;
  else if (name == "Black Crow") crow = true;
}
}  // namespace

RunLoadout ComputeRunLoadout(const ItemList& equipped, float powerUpMultiplier, float healthUpMultiplier) {
  RunLoadout out;
  long long health = RunLoadout::kBaseHealth;
  long long power = RunLoadout::kBasePower;
  long long sharedPetBonus = 0;
  long long slot1 = 0;
  long long slot2 = 0;
  for (const auto& item : equipped) {
    if (!item) continue;
    health = clampSum(health + item->health);
    power = clampSum(power + item->power);
    switch (item->equipmentType) {
      case Item::kPet:
        slot1 = item->petPower;
        setKind(item->name, out.petDog1, out.petCat1, out.petCrow1);
        break;
      case Item::kSecondPet:
        slot2 = item->petPower;
        setKind(item->name, out.petDog2, out.petCat2, out.petCrow2);
        break;
      default:
        sharedPetBonus = clampSum(sharedPetBonus + item->petPower);
        break;
    }
  }
  // Multipliers apply to base plus items, after summing, so rounding happens once.
  out.power = scaled(powerUpMultiplier, power);
  out.health = scaled(healthUpMultiplier, health);
  // The shared bonus goes to both slots: a bonus of 5 with pets of 10 and 0 gives 15 and 5.
  out.pet1Power = int(clampSum(sharedPetBonus + slot1));
  out.pet2Power = int(clampSum(sharedPetBonus + slot2));
  return out;
}

// Assigns the fields outright instead of merging, so an earlier run's stats and pet flags are
// replaced.
void WriteRunLoadout(PlayerAttributes& pa, const RunLoadout& l) {
  pa.power = l.power;
  pa.health = l.health;
  pa.pet1Power = l.pet1Power;
  pa.pet2Power = l.pet2Power;
  pa.petDog1 = l.petDog1;
  pa.petCat1 = l.petCat1;
  pa.petCrow1 = l.petCrow1;
  pa.petDog2 = l.petDog2;
  pa.petCat2 = l.petCat2;
  pa.petCrow2 = l.petCrow2;
}
