#pragma once

#include <string_view>

#include "equipment/item.h"

/// The 36 items that chests and loot can give, in catalog order, as new records: every one at level 1
/// with fire rate 5 and count 0. 9 Normal, 11 Rare, 9 Super Rare and 7 SSR.
ItemList MakeItemCatalog();

/// The picture path of a catalog item's name ("Sprites/Items/" + name), a fixed text of the game; empty
/// for a name that is not in the catalog.
std::string_view CatalogPicture(std::string_view name);
