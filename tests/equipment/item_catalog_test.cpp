// The item record and the catalog: what every record holds, the pictures each names, and picking by
// rarity.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <set>
#include <string>

#include "equipment/item_catalog.h"
#include "equipment/item_database.h"

namespace {

// The table's rows themselves are checked against the formatter's own copy (interop_test.cpp); here,
// what the game makes of them: fresh level-one records that no two entries share, and a picture and a
// frame on disk for every one the equipment screens draw.
TEST(ItemCatalog, GivesFreshLevelOneRecordsWithTheirPicturesOnDisk) {
  const ItemList items = MakeItemCatalog();
  ASSERT_FALSE(items.empty());
  std::set<const Item*> distinct;
  for (const auto& it : items) {
    SCOPED_TRACE(it->name);
    EXPECT_EQ(it->level, 1);
    EXPECT_EQ(it->count, 0);
    EXPECT_EQ(it->equipmentType == Item::kPet, Item::IsPetKind(it->name));
    EXPECT_FALSE(Item::RarityText(it->rarity).empty()) << "a rarity of the table";
    EXPECT_TRUE(it->sprite.isFixed()) << "a catalog picture is a fixed text";
    for (const std::string& picture : {std::string(it->sprite), std::string(it->border)})
      EXPECT_TRUE(
          std::filesystem::is_regular_file(std::filesystem::path(FURROW_TEST_ASSETS) / (picture + ".png")))
          << picture;
    distinct.insert(it.get());
  }
  EXPECT_EQ(distinct.size(), items.size()) << "every catalog entry is its own record";
  EXPECT_NE(MakeItemCatalog().front(), items.front()) << "each call makes new records";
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

// A catalog name's picture is the catalog's fixed text; any other name's picture is the item's own, and
// stays right in copies and moves after the item it came from is gone (a view into a dead copy would
// show another picture or crash the draw).
TEST(Item, PicturesOutliveTheRecordTheyWereCopiedFrom) {
  for (const char* name :
       {"Black Crow", "Odd Spoon", "S", "A name far longer than any small-string buffer"}) {
    SCOPED_TRACE(name);
    const std::string expected = std::string("Sprites/Items/") + name;
    auto original = std::make_unique<Item>(name, 2, 1, 0, 0, 0, 5, "A tool.", Item::kWeapon);
    EXPECT_EQ(original->sprite.isFixed(), std::string_view(name) == "Black Crow");
    Item copied(*original);
    Item assigned;
    assigned = *original;
    Item moved(std::move(*original));
    original.reset();
    for (const Item* it : {&copied, &assigned, &moved}) {
      EXPECT_EQ(it->sprite, expected);
      EXPECT_EQ(it->border, "Sprites/Items/SR");
    }
  }
  EXPECT_EQ(CatalogPicture("Calico Cat"), "Sprites/Items/Calico Cat");
  EXPECT_EQ(CatalogPicture("Calico"), "");
  EXPECT_EQ(CatalogPicture(""), "");
}

TEST(ItemDatabase, GetItemsPicksOneRarityInOrderSharingTheRecords) {
  const ItemList items = MakeItemCatalog();
  std::size_t picked = 0;
  for (int rarity : {Item::kNormal, Item::kRare, Item::kSuperRare, Item::kSSR}) {
    SCOPED_TRACE(rarity);
    const ItemList some = ItemDatabase::GetItems(items, rarity);
    EXPECT_FALSE(some.empty());
    auto from = items.begin();
    for (const auto& it : some) {
      EXPECT_EQ(it->rarity, rarity);
      from = std::find(from, items.end(), it);
      ASSERT_NE(from, items.end()) << "the catalog's own record, in the catalog's order";
    }
    picked += some.size();
  }
  EXPECT_EQ(picked, items.size()) << "the four rarities share out the whole catalog";
  EXPECT_TRUE(ItemDatabase::GetItems({}, Item::kRare).empty());
  EXPECT_TRUE(ItemDatabase::GetItems(items, 7).empty());
}

}  // namespace
