#pragma once

#include "equipment/item.h"

/// The 36 items that chests and loot can give, in catalog order, as new records: every one at level 1
/// with fire rate 5 and count 0. 9 Normal, 11 Rare, 9 Super Rare and 7 SSR.
ItemList MakeItemCatalog();
