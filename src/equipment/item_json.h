#pragma once

#include <string>
#include <string_view>

#include "equipment/item.h"

/// Item lists as JSON text, for the inventory tool: an array of objects with exactly the keys name,
/// rarity, level, power, health, petPower, firerate, description, equipmentType and count. JSON has no
/// sharing: a record that stands twice is written twice and read back as two records.

/// The list as a JSON array, two spaces of indent, ending in a newline ("[]\n" for an empty list).
std::string ItemsToJsonText(const ItemList& list);
/// Reads such an array into `out` (pictures set from name and rarity). False, with `error` naming the
/// entry and key, for invalid JSON, a key that stands twice in one object, a missing or unknown key, a
/// value of the wrong type, or a number that is not a whole number of the int range; `out` is then left
/// unchanged.
bool ItemsFromJsonText(std::string_view text, ItemList& out, std::string& error);
