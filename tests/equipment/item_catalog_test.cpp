// The item record and the catalog: what every entry holds, the odd rows kept as they stand, the
// pictures each record names, and picking by rarity.

#include <gtest/gtest.h>

#include <set>

#include "equipment/item_catalog.h"
#include "equipment/item_database.h"

namespace {

TEST(ItemCatalog, HoldsThe36ItemsByRarityAtLevelOne) {
  const ItemList items = MakeItemCatalog();
  ASSERT_EQ(items.size(), 36u);
  int perRarity[4] = {};
  std::set<const Item*> distinct;
  for (const auto& it : items) {
    EXPECT_EQ(it->level, 1) << it->name;
    EXPECT_EQ(it->firerate, 5) << it->name;
    EXPECT_EQ(it->count, 0) << it->name;
    ASSERT_GE(it->rarity, 0);
    ASSERT_LE(it->rarity, 3);
    ++perRarity[it->rarity];
    EXPECT_EQ(it->equipmentType == Item::kPet, Item::IsPetKind(it->name)) << it->name;
    distinct.insert(it.get());
  }
  EXPECT_EQ(perRarity[0], 9);
  EXPECT_EQ(perRarity[1], 11);
  EXPECT_EQ(perRarity[2], 9);
  EXPECT_EQ(perRarity[3], 7);
  EXPECT_EQ(distinct.size(), 36u) << "every catalog entry is its own record";

  EXPECT_EQ(items.front()->name, "Wooden Shield");
  EXPECT_EQ(items[8]->name, "Dragon Shield");
  EXPECT_EQ(items[8]->power, 10) << "the dragon shields add power as well";
  EXPECT_EQ(items[8]->health, 60);
  EXPECT_EQ(items[23]->name, "Phantom Gun");
  EXPECT_EQ(items[23]->power, 50);
  EXPECT_EQ(items.back()->name, "American Shepherd Dog");
  EXPECT_EQ(items.back()->petPower, 50);
}

TEST(ItemCatalog, KeepsBothEnchantedSpearTextsAsTheyStand) {
  const ItemList items = MakeItemCatalog();
  EXPECT_EQ(items[21]->name, "Enchanted Spear");
  EXPECT_EQ(items[21]->rarity, 2);
  EXPECT_EQ(items[21]->description, "A thin yet powerful weapon, further enchanted by magic.");
  EXPECT_EQ(items[22]->name, "Enchanted Spear");
  EXPECT_EQ(items[22]->rarity, 3);
  EXPECT_EQ(items[22]->description, "A thin yet powerful weapon, further enchated by magic.");
}

TEST(Item, NamesItsPictureAndTheFrameOfItsRarity) {
  struct Case {
    int rarity;
    const char* frame;
    const char* text;
  } cases[] = {{0, "Sprites/Items/N", "Normal"},
               {1, "Sprites/Items/R", "Rare"},
               {2, "Sprites/Items/SR", "Super Rare"},
               {3, "Sprites/Items/SSR", "SSR"},
               {4, "", ""},
               {-1, "", ""}};
  for (const Case& c : cases) {
    const Item it("Calico Cat", c.rarity, 1, 0, 0, 20, 5, "Purrs.", Item::kPet);
    EXPECT_EQ(it.sprite, "Sprites/Items/Calico Cat");
    EXPECT_EQ(it.border, c.frame) << c.rarity;
    EXPECT_EQ(Item::RarityText(c.rarity), c.text);
    EXPECT_EQ(it.count, 0);
  }
}

TEST(ItemDatabase, GetItemsPicksOneRarityInOrderSharingTheRecords) {
  const ItemList items = MakeItemCatalog();
  const ItemList ssr = ItemDatabase::GetItems(items, Item::kSSR);
  const char* names[] = {"Crystal Shield", "Dragon Shield", "Enchanted Spear",      "Phantom Gun",
                         "Calico Cat",     "Black Crow",    "American Shepherd Dog"};
  ASSERT_EQ(ssr.size(), 7u);
  std::size_t last = 0;
  for (std::size_t i = 0; i < ssr.size(); ++i) {
    EXPECT_EQ(ssr[i]->name, names[i]);
    const auto at = std::find(items.begin(), items.end(), ssr[i]);
    ASSERT_NE(at, items.end()) << "the catalog's own record, not a copy";
    EXPECT_GE(std::size_t(at - items.begin()), last);
    last = std::size_t(at - items.begin());
  }
  EXPECT_EQ(ItemDatabase::GetItems(items, Item::kNormal).size(), 9u);
  EXPECT_TRUE(ItemDatabase::GetItems({}, Item::kRare).empty());
  EXPECT_TRUE(ItemDatabase::GetItems(items, 7).empty());
}

}  // namespace
