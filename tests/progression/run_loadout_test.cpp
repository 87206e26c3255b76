// The run's loadout from the equipped items and the power and health talents.

#include <gtest/gtest.h>

#include <array>
#include <memory>

#include "progression/run_loadout.h"

namespace {

// Feeds hand-made items and talent factors to ComputeRunLoadout and compares the resulting power,
// health, pet powers and pet kinds, without an engine or a menu. This helper fills in just the
// name, type and stats that vary between the cases; the other constructor arguments are fixed.
std::shared_ptr<Item> item(const char* name, int type, int power, int health, int petPower) {
  return std::make_shared<Item>(name, 0, 1, power, health, petPower, 0, "", type);
}

struct Case {
  const char* what;
  ItemList equipped;
  float powerUp, healthUp;
  int power, health, pet1, pet2;
  bool dog1, cat1, crow1, dog2, cat2, crow2;
};

TEST(RunLoadout, EquippedItemsAndTalentFactorsMakeTheLoadout) {
  // With both slots and an armour, power is 50 + 2 + 0 + 4 = 56 and health 150 + 3 + 40 + 5 = 198.
  // The coat's 1 goes to both pets: 7 + 1 = 8 and 9 + 1 = 10. In the last case the second pet's 4
  // replaces the 20, but the kind flags of both pets stay set.
  const Case cases[] = {
      {"nothing equipped", {}, 1.f, 1.f, 50, 150, 0, 0, false, false, false, false, false, false},
      {"a weapon of pet power 5 and a first-slot cat of 20",
       {item("Pitchfork", Item::kWeapon, 30, 0, 5), item("Calico Cat", Item::kPet, 0, 0, 20)},
       1.f, 1.f, 80, 150, 25, 5, false, true, false, false, false, false},
      {"both slots and an armour",
       {item("Black Crow", Item::kPet, 2, 3, 7), item("Coat", Item::kShield, 0, 40, 1),
        item("American Shepherd Dog", Item::kSecondPet, 4, 5, 9)},
       1.f, 1.f, 56, 198, 8, 10, false, false, true, true, false, false},
      {"a pet of another name sets no kind", {item("Goat", Item::kSecondPet, 0, 0, 3)}, 1.f, 1.f, 50, 150, 0, 3,
       false, false, false, false, false, false},
      {"talent factors round halves to even", {item("Hoe", Item::kWeapon, 1, 4, 0)}, 1.5f, 1.25f, 76, 192, 0, 0,
       false, false, false, false, false, false},  // 51 x 1.5 = 76.5 -> 76; 154 x 1.25 = 192.5 -> 192
      {"a later item of a slot replaces the earlier one's pet power",
       {item("Calico Cat", Item::kPet, 0, 0, 20), item("Black Crow", Item::kPet, 0, 0, 4)},
       1.f, 1.f, 50, 150, 4, 0, false, true, true, false, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const RunLoadout l = ComputeRunLoadout(c.equipped, c.powerUp, c.healthUp);
    EXPECT_EQ(l.power, c.power);
    EXPECT_EQ(l.health, c.health);
    EXPECT_EQ(l.pet1Power, c.pet1);
    EXPECT_EQ(l.pet2Power, c.pet2);
    EXPECT_EQ((std::array<bool, 6>{l.petDog1, l.petCat1, l.petCrow1, l.petDog2, l.petCat2, l.petCrow2}),
              (std::array<bool, 6>{c.dog1, c.cat1, c.crow1, c.dog2, c.cat2, c.crow2}));
  }
}

TEST(RunLoadout, HugeItemStatsFromADamagedFileDoNotOverflow) {
  // Two items of 2,000,000,000 add up to 4,000,000,000, beyond a 32-bit int even before the factor
  // of 3. Only the sign is checked: a wrapped sum could come out negative, while the exact limit
  // is left open.
  const ItemList equipped = {item("Broken", Item::kWeapon, 2'000'000'000, 2'000'000'000, 2'000'000'000),
                             item("Broken", Item::kShield, 2'000'000'000, 2'000'000'000, 2'000'000'000)};
  const RunLoadout l = ComputeRunLoadout(equipped, 3.f, 3.f);
  EXPECT_GT(l.power, 0);
  EXPECT_GT(l.health, 0);
  EXPECT_GT(l.pet1Power, 0);
}

}  // namespace
