#pragma once
// What the farmhand takes into the next run: its power and health from the equipped items and the
// power and health talents, and its two pets with their powers.

#include "equipment/item.h"

class PlayerAttributes;

struct RunLoadout {
  static constexpr int kBaseHealth = 150;
  static constexpr int kBasePower = 50;

  int power = kBasePower;
  int health = kBaseHealth;
  int pet1Power = 0;
  int pet2Power = 0;
  bool petDog1 = false;
  bool petCat1 = false;
  bool petCrow1 = false;
  bool petDog2 = false;
  bool petCat2 = false;
  bool petCrow2 = false;
};

/// The loadout for the equipped items in list order: health and power add up from the bases and are
/// scaled by the talent factors (rounded to the nearest whole number, ties to even); each pet slot's
/// pet gives its slot's power and kind, and the pet power of the other items is a bonus both pets get.
RunLoadout ComputeRunLoadout(const ItemList& equipped, float powerUpMultiplier, float healthUpMultiplier);

/// Writes the loadout into the profile's next-run fields.
void WriteRunLoadout(PlayerAttributes& pa, const RunLoadout& loadout);
