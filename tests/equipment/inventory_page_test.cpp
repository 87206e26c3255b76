// The inventory page and the item panel on the real menu scene: the grid's order and layout, equipping,
// swapping, the pet slots and their replacement, unequipping, upgrades with their figures and price, the
// totals, and both files after every change.

#include <gtest/gtest.h>

#include "inventory/inventory_slot.h"
#include "inventory_world.h"
#include "platform/ui/button.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/scroll_view.h"
#include "shell/player_attributes.h"

namespace {

using test::InventoryWorld;
using test::kInventory;
using test::kPanel;
using test::names;

// Catalog indices (from 0).
constexpr std::size_t kSteelShieldRare = 2, kSickle = 11, kSickleRare = 12, kPhantomGun = 23;
// These positions depend on the order of MakeItemCatalog(), and the figures expected below on its
// values. Inserting a row there shifts the items under test.
constexpr std::size_t kCatNormal = 24, kCatSR = 26, kCrowNormal = 28, kDogSSR = 35;

// Takes catalog items at a chosen level through one upgrade and compares the new stats and the
// price with the table.
TEST(ItemUpgrade, TheFiguresOfEachKindAndThePrice) {
  struct Case {
    std::size_t catalog;
    int level;
    int power, health, petPower;  // after one upgrade
    int price;                    // of that upgrade
  };
  // Only the level is changed and the stats stay at their catalog values, so an expected figure is
  // the base plus one step. The Sickle at level 10 gives 15 + 7 + 1 = 23, without the gains of
  // levels 1 to 9.
  auto at = [](std::size_t i, int level) {
    auto it = InventoryWorld::catalog(i);
    it->level = level;
    return it;
  };
  // The prices are the level times 100, plus 50 per step of rarity: level 55 Rare costs 55 x 150 =
  // 8250, and level 59 SSR 59 x 250 = 14750. Levels 9 and 10 lie on either side of the first tier.
  const Case cases[] = {
      {kSickle, 1, 22, 0, 0, 100},        // Normal weapon: +7 below level 10
      {kSickle, 10, 23, 0, 0, 1000},      // +7 + tier 1
      {kSickleRare, 55, 20 + 8 + 5, 0, 0, 8250},  // tier 5 from level 50
      {kSteelShieldRare, 10, 0, 42, 0, 1500},      // +10 + 2 from level 10, no power added to 0
      {kSteelShieldRare, 9, 0, 40, 0, 1350},
      {kCatSR, 9, 0, 0, 51, 1800},  // pet of rarity 2: +11 below level 10
      {kCatSR, 10, 0, 0, 52, 2000},
      {kPhantomGun, 59, 50 + 10 + 5, 0, 0, 14750},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.catalog) + " at level " + std::to_string(c.level));
    auto before = at(c.catalog, c.level);
    EXPECT_EQ(ItemParticulars::UpgradePrice(*before), c.price);
    auto after = ItemParticulars::Upgraded(*before);
    EXPECT_EQ(after->level, c.level + 1);
    EXPECT_EQ(after->power, c.power);
    EXPECT_EQ(after->health, c.health);
    EXPECT_EQ(after->petPower, c.petPower);
    EXPECT_EQ(after->sprite, before->sprite);
    EXPECT_EQ(after->description, before->description);
  }
}

// Items with several stats above zero, which the table above lacks. The stat of the item's own
// kind gains most: the shield gets 16 health but 7 power, and the weapon 10 power, 7 health and 6
// pet power.
TEST(ItemUpgrade, AShieldWithPowerAndPetPowerGrowsEveryStat) {
  Item dragon("Dragon Shield", 3, 12, 15, 65, 10, 5, "x", Item::kShield);
  auto up = ItemParticulars::Upgraded(dragon);
  EXPECT_EQ(up->health, 65 + 16);
  EXPECT_EQ(up->power, 15 + 7);
  EXPECT_EQ(up->petPower, 10 + 7);
  Item weapon("Odd", 1, 20, 10, 10, 10, 5, "x", Item::kWeapon);
  up = ItemParticulars::Upgraded(weapon);
  EXPECT_EQ(up->power, 10 + 8 + 2);
  EXPECT_EQ(up->health, 10 + 2 + 5);
  EXPECT_EQ(up->petPower, 10 + 2 * 2 + 2);
}

// Rarity decides first and level only breaks ties, so the level 1 SSR comes before the level 40
// Super Rare. The input is shuffled, and the lists are compared by pointer.
TEST(InventoryOrder, SSRFirstThenEachRarityFromTheHighestLevel) {
  auto make = [](int rarity, int level) {
    auto it = std::make_shared<Item>("Sickle", rarity, level, 1, 0, 0, 5, "x", 0);
    return it;
  };
  auto sr40 = make(2, 40), ssr1 = make(3, 1), n5 = make(0, 5), n2 = make(0, 2), r3 = make(1, 3);
  const ItemList order = InventoryScript::DisplayOrder({n2, sr40, n5, ssr1, r3});
  EXPECT_EQ(order, (ItemList{ssr1, sr40, r3, n5, n2}));
}

// Fixture for the page. launch() writes the two item files first and then starts the scene, which
// loads its lists from them.
class InventoryPageTest : public ::testing::Test {
 protected:
  InventoryPageTest() : w(::testing::UnitTest::GetInstance()->current_test_info()->name()) {}
  void launch(const ItemList& owned, const ItemList& equipped = {}) {
    w.own(owned, equipped);
    w.launch();
    w.frames(2);
  }
  /// The files hold exactly the lists in memory.
  void expectFilesAsLists() {
    // names() turns an item into text such as "Sickle:0:L1": the name, the equipment type and the
    // level. The order counts, but the other stats are not compared here.
    EXPECT_EQ(names(w.ownedFile()), names(w.db().itemsOwned));
    EXPECT_EQ(names(w.equippedFile()), names(w.db().itemsEquipped));
  }
  InventoryWorld w;
};

TEST_F(InventoryPageTest, TheGridLaysOutFiveToARowAndGrowsFromTheFourthRow) {
  launch({});
  // 15 and 16 lie on either side of the fourth row, where the page begins to grow. 0 covers the
  // empty grid and 7 a row that is partly filled.
  for (int n : {0, 7, 15, 16, 21}) {
    SCOPED_TRACE(n);
    ItemList owned;
    for (int i = 0; i < n; ++i) owned.push_back(InventoryWorld::catalog(kSickle));
    w.db().itemsOwned = owned;
    // Changing the list does not redraw the page, so the grid is rebuilt by hand. The frame after
    // it lets the old slots go before they are counted.
    w.get<InventoryScript>(kInventory)->UpdateSlots();
    w.frames(1);
    const auto slots = w.gridSlots();
    ASSERT_EQ(int(slots.size()), n) << "the old grid is gone";
    // Rounds up to whole rows: 15 items give 19 / 5 = 3, and 16 give 20 / 5 = 4.
    const int rows = (n + 4) / 5;
    // Three rows fit in the base height of 2960. The fourth makes it 3260 and the fifth 3560.
    const float height = 2960.f + (rows >= 4 ? 300.f * float(rows) - 900.f : 0.f);
    EXPECT_FLOAT_EQ(w.rect(kInventory)->sizeDelta.y, height);
    if (n == 7) {
      // Index 4 is the last slot of the first row and index 6 the second of the next. Columns are
      // 300 apart from x = -600, and rows go down by 300 from y = 390.
      EXPECT_EQ(slots[4]->getComponent<furrow::ui::RectTransform>()->anchoredPosition, furrow::Vec2(600.f, 390.f));
      EXPECT_EQ(slots[6]->getComponent<furrow::ui::RectTransform>()->anchoredPosition, furrow::Vec2(-300.f, 90.f));
      EXPECT_EQ(w.text(kInventory + "/SlotHolder/Slot/Level"), "Lv 1");
    }
  }
}

TEST_F(InventoryPageTest, EquippingAWeaponOverAnotherSwapsThemAndTheTotalsFollow) {
  auto sickle = InventoryWorld::catalog(kSickle), gun = InventoryWorld::catalog(kPhantomGun);
  launch({sickle, gun});
  // Set after the launch so that the totals below have known factors. The 1.5 also produces the
  // half that tests the rounding.
  PlayerAttributes::pa->powerUpMultiplier = 1.5f;
  PlayerAttributes::pa->healthUpMultiplier = 1.f;
  w.open(sickle);
  EXPECT_EQ(w.text(kPanel + "/Title"), "Sickle");
  EXPECT_EQ(w.text(kPanel + "/Level"), "Level: 1/60");
  EXPECT_EQ(w.text(kPanel + "/Stats"), "Power +15");
  EXPECT_TRUE(w.find(kPanel + "/BottomOptions/Equip")->activeSelf());
  EXPECT_EQ(w.engine.find(kPanel + "/BottomOptions/Unequip"), nullptr);
  w.press("Equip");
  // The player's own 50 power and the Sickle's 15 make 65, and 65 x 1.5 = 97.5, shown as 98.
  EXPECT_EQ(w.text(kInventory + "/Equipment/Power/Value"), "Power 98") << "round(1.5 x 65), ties to even";
  w.open(gun);
  w.press("Equip");
  EXPECT_EQ(w.text(kInventory + "/Equipment/WeaponSlot/Level"), "LVL 1");
  // Compared by fields and not by pointer, so the slot may hold another object with the same
  // values.
  EXPECT_TRUE(w.get<InventorySlot>(kInventory + "/Equipment/WeaponSlot")->item->SameFields(*gun));
  EXPECT_EQ(w.text(kInventory + "/Equipment/Power/Value"), "Power 150");
  // The stored power is the sum before the multiplier, 50 + 50 for the gun. The label shows it
  // multiplied, as 150.
  EXPECT_EQ(PlayerAttributes::pa->power, 100);
  EXPECT_EQ(w.text(kInventory + "/Equipment/Health/Value"), "Health 150");
  EXPECT_EQ(names(w.db().itemsOwned), (std::vector<std::string>{"Sickle:0:L1"})) << "the old weapon is back in the grid";
  ASSERT_EQ(w.gridSlots().size(), 1u);
  expectFilesAsLists();

  w.openSlot("WeaponSlot");
  EXPECT_TRUE(w.find(kPanel + "/BottomOptions/Unequip")->activeSelf());
  w.press("Unequip");
  // With no weapon left, the player's own 50 x 1.5 = 75 remains, so the item's share was taken out
  // in full.
  EXPECT_EQ(w.text(kInventory + "/Equipment/Power/Value"), "Power 75");
  EXPECT_EQ(w.get<InventorySlot>(kInventory + "/Equipment/WeaponSlot")->item, nullptr);
  EXPECT_EQ(w.text(kInventory + "/Equipment/WeaponSlot/Level"), "");
  expectFilesAsLists();
}

TEST_F(InventoryPageTest, PetsFillSlotOneThenSlotTwoAsACopyThenAskWhichToReplace) {
  auto dog = InventoryWorld::catalog(kDogSSR), cat = InventoryWorld::catalog(kCatSR),
       crow = InventoryWorld::catalog(kCrowNormal);
  launch({dog, cat, crow});
  w.open(dog);
  w.press("Equip");
  EXPECT_EQ(names(w.db().itemsEquipped), (std::vector<std::string>{"American Shepherd Dog:2:L1"}));
  // The dog has left the grid, so index 0 is now the cat. The pointer is kept to check later that
  // this record was not altered.
  const std::shared_ptr<Item> catRecord = w.db().itemsOwned[0];
  EXPECT_TRUE(w.find(kInventory + "/Equipment/Pets/Dog1")->activeSelf());
  w.open(cat);
  w.press("Equip");
  ASSERT_EQ(w.db().itemsEquipped.size(), 2u);
  EXPECT_NE(w.db().itemsEquipped[1], catRecord) << "slot 2 holds a copy";
  // Type 3 marks the pet of slot 2. It is set on the copy, while the record it came from keeps
  // type 2, the type of a pet in the grid.
  EXPECT_EQ(w.db().itemsEquipped[1]->equipmentType, 3);
  EXPECT_EQ(catRecord->equipmentType, 2);
  EXPECT_TRUE(w.find(kInventory + "/Equipment/Pets/Cat2")->activeSelf());
  EXPECT_TRUE(w.find(kInventory + "/Equipment/Pets/Dog1")->activeSelf()) << "slot 1's pet stays";
  expectFilesAsLists();

  // Both pet slots are now taken, so Equip opens a choice instead of moving the item. The list
  // stops scrolling until the choice is made.
  w.open(crow);
  w.press("Equip");
  EXPECT_TRUE(w.panel().choosingPetSlot());
  EXPECT_FALSE(w.get<furrow::ui::ScrollView>("Canvas/Pages/Panel/Inventory/List")->enabled());
  EXPECT_EQ(names(w.db().itemsOwned), (std::vector<std::string>{"Black Crow:2:L1"})) << "nothing changes before the choice";
  // The slot slides to the middle during the choice, so 40 frames pass before the tap.
  w.frames(40);
  w.tap(kInventory + "/PetSlotChoice/ReplacePet2");
  w.frames(2);
  EXPECT_FALSE(w.panel().choosingPetSlot());
  EXPECT_TRUE(w.get<furrow::ui::ScrollView>("Canvas/Pages/Panel/Inventory/List")->enabled());
  // The crow takes type 3 along with slot 2. The cat it replaces goes back to the grid with type
  // 2.
  EXPECT_EQ(names(w.db().itemsEquipped), (std::vector<std::string>{"American Shepherd Dog:2:L1", "Black Crow:3:L1"}));
  EXPECT_EQ(names(w.db().itemsOwned), (std::vector<std::string>{"Calico Cat:2:L1"})) << "the replaced pet is a pet of the grid again";
  EXPECT_TRUE(w.find(kInventory + "/Equipment/Pets/Crow2")->activeSelf());
  EXPECT_EQ(w.engine.find(kInventory + "/Equipment/Pets/Cat2"), nullptr);
  EXPECT_EQ(w.gridSlots().size(), 1u) << "the slot that slid to the middle is gone with the old grid";
  expectFilesAsLists();

  w.openSlot("Pet2Slot");
  w.press("Unequip");
  // Unequipping appends the pet at the end of the owned list and turns its type from 3 back to 2.
  EXPECT_EQ(names(w.db().itemsOwned), (std::vector<std::string>{"Calico Cat:2:L1", "Black Crow:2:L1"}));
  EXPECT_EQ(w.get<furrow::ui::Image>(kInventory + "/Equipment/Pet2Slot/Border")->sprite, "Builtin/Panel");
  expectFilesAsLists();
}

TEST_F(InventoryPageTest, UpgradesCostHarvestPointsMoveTheItemToTheEndAndStopAtSixty) {
  auto sickle = InventoryWorld::catalog(kSickle), cat = InventoryWorld::catalog(kCatNormal);
  launch({sickle, cat});
  // 150 points pay for the first upgrade at 100. The 50 left over are too few for the second at
  // 200, which gives the refused case below.
  PlayerAttributes::pa->harvestPoints = 150;
  w.open(sickle);
  EXPECT_EQ(w.text(kPanel + "/BottomOptions/Upgrade/Cost"), "x100");
  w.press("Upgrade");
  EXPECT_EQ(PlayerAttributes::pa->harvestPoints, 50);
  // The price must reach the store as well as the memory and the counter on screen, or a restart
  // would give the points back.
  EXPECT_EQ(w.engine.store().getInt("HarvestPoints", 0), 50);
  EXPECT_EQ(w.text("Canvas/ResourceBar/HarvestPoints/Count"), "50");
  // The upgraded item leaves its place and is added at the end, so the Sickle is found at index 1
  // from here on.
  EXPECT_EQ(names(w.db().itemsOwned), (std::vector<std::string>{"Calico Cat:2:L1", "Sickle:0:L2"}));
  EXPECT_EQ(w.db().itemsOwned[1]->power, 22);
  EXPECT_EQ(w.text(kPanel + "/Level"), "Level: 2/60");
  EXPECT_EQ(w.text(kPanel + "/BottomOptions/Upgrade/Cost"), "x200");
  expectFilesAsLists();
  EXPECT_FALSE(w.engine.store().hasKey(ItemDatabase::kPendingOwnedKey)) << "the save finished";

  w.press("Upgrade");  // 200 > 50: the warning, nothing else
  EXPECT_EQ(PlayerAttributes::pa->harvestPoints, 50);
  EXPECT_EQ(w.find("FrontFrontCanvas/WarningHolder")->transform().children().size(), 1u);
  // The refused press must leave the item at level 2 as well as the points at 50.
  EXPECT_EQ(w.db().itemsOwned[1]->level, 2);

  // A pet: its own power first.
  w.open(cat);
  EXPECT_EQ(w.text(kPanel + "/Stats"), "Own Power +20");
  // An item one level below the limit, put straight into the list. The grid has to be rebuilt
  // before it can be opened.
  auto high = std::make_shared<Item>("Sickle", 0, 59, 400, 0, 0, 5, "x", 0);
  w.db().itemsOwned.push_back(high);
  w.get<InventoryScript>(kInventory)->UpdateSlots();
  w.frames(1);
  PlayerAttributes::pa->harvestPoints = 10000;
  w.open(high);
  // 59 x 100 = 5900, which leaves 4100 of the 10000 points. The upgrade to level 60 is still
  // allowed, and the button is disabled after it.
  EXPECT_EQ(w.text(kPanel + "/BottomOptions/Upgrade/Cost"), "x5900");
  EXPECT_TRUE(w.get<furrow::ui::Button>(kPanel + "/BottomOptions/Upgrade")->interactable);
  w.press("Upgrade");
  EXPECT_EQ(w.text(kPanel + "/BottomOptions/Upgrade/Cost"), "Max");
  EXPECT_FALSE(w.get<furrow::ui::Button>(kPanel + "/BottomOptions/Upgrade")->interactable);
  EXPECT_EQ(PlayerAttributes::pa->harvestPoints, 4100);
}

// An upgrade of a worn item has to reach the totals and the equipped file. Health goes from 150 +
// 30 = 180 to 190, the +10 of a Rare shield below level 10.
TEST_F(InventoryPageTest, AnEquippedUpgradeChangesTheTotalsAndTheEquippedFile) {
  auto shield = InventoryWorld::catalog(kSteelShieldRare);
  launch({}, {shield});
  EXPECT_EQ(w.text(kInventory + "/Equipment/Health/Value"), "Health 180");
  EXPECT_EQ(w.text(kInventory + "/Equipment/ArmorSlot/Level"), "Lv 1");
  PlayerAttributes::pa->harvestPoints = 1000;
  w.openSlot("ArmorSlot");
  w.press("Upgrade");
  EXPECT_EQ(w.text(kInventory + "/Equipment/Health/Value"), "Health 190");
  EXPECT_EQ(names(w.equippedFile()), (std::vector<std::string>{"Steel Shield:1:L2"}));
}

TEST_F(InventoryPageTest, ASaveThatAStopInterruptedIsFinishedAtTheNextLaunch) {
  // The store holds the new lists (written with the price in one transaction); the files are older.
  auto sickle = InventoryWorld::catalog(kSickle);
  // The files say the Sickle is owned, while the pending lists say it is equipped. The outcome
  // therefore shows which of the two the launch believed.
  w.own({sickle});
  // Writes a byte as two hex digits, so binary data that contains zero bytes can be stored as
  // text. The buffer holds the two digits and the terminator.
  auto toHex = [](const std::vector<unsigned char>& bytes) {
    std::string out;
    char buf[3];
    for (unsigned char b : bytes) {
      std::snprintf(buf, sizeof buf, "%02x", b);
      out += buf;
    }
    return out;
  };
  // Both lists are stored before the launch, because together they describe one state: restoring
  // one alone would lose the Sickle or double it.
  w.engine.store().setString(ItemDatabase::kPendingOwnedKey, toHex(Serializer::Write({})));
  w.engine.store().setString(ItemDatabase::kPendingEquippedKey, toHex(Serializer::Write({sickle})));
  w.launch();
  EXPECT_EQ(names(w.db().itemsEquipped), (std::vector<std::string>{"Sickle:0:L1"}));
  EXPECT_TRUE(w.db().itemsOwned.empty());
  EXPECT_EQ(names(w.equippedFile()), (std::vector<std::string>{"Sickle:0:L1"}));
  // Once the files are written, both keys must go. Left in place, they would overwrite newer files
  // with this old state at a later launch.
  EXPECT_FALSE(w.engine.store().hasKey(ItemDatabase::kPendingOwnedKey));
  EXPECT_FALSE(w.engine.store().hasKey(ItemDatabase::kPendingEquippedKey));
}

}  // namespace
