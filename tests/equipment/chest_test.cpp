// Chests: the rarity rolls with a seeded generator, the bundle's three Super Rare items, the panel on the
// real menu scene (items saved before they are shown, the counter, the price ladder, the shortage
// warning, closing), and a stop at any moment during chest openings and equips in a child process.

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <random>
#include <thread>

#include "inventory/chest_opening_script.h"
#include "inventory/shop_purchase.h"
#include "inventory_world.h"
#include "platform/core/random.h"
#include "platform/storage/key_value_store.h"
#include "shell/player_attributes.h"

namespace {

using test::InventoryWorld;
// kChests ends with a slash because buy() appends a button name straight to it. kChestPanel has
// none, so callers add "/" before a child's path.
const std::string kChests = "Canvas/Pages/Panel/Shop/List/Content/Holder/Chests/";
const std::string kChestPanel = "FrontFrontCanvas/ShopChest/ChestPanel";

// Checks the rolls on both sides of a boundary: 69 is the last Normal and 70 the first Rare, 59/60
// divides Rare from Super Rare, and 89/90 divides Super Rare from SSR. A threshold moved by one
// therefore fails here.
TEST(ChestRoll, TheRarityTablesOfBothKinds) {
  EXPECT_EQ(ChestOpeningScript::NormalRarity(69), Item::kNormal);
  EXPECT_EQ(ChestOpeningScript::NormalRarity(70), Item::kRare);
  EXPECT_EQ(ChestOpeningScript::BetterRarity(59), Item::kRare);
  EXPECT_EQ(ChestOpeningScript::BetterRarity(60), Item::kSuperRare);
  EXPECT_EQ(ChestOpeningScript::BetterRarity(89), Item::kSuperRare);
  EXPECT_EQ(ChestOpeningScript::BetterRarity(90), Item::kSSR);
}

// The guarantee is tried on 300 seeds, since a single seed could reach three Super Rares by luck.
// The seed in the failure message is enough to replay a bad bundle.
TEST(ChestRoll, EveryBundleOfTenHoldsThreeSuperRareAndTheSameSeedRollsTheSame) {
  const ItemList catalog = MakeItemCatalog();
  for (std::uint64_t seed = 1; seed <= 300; ++seed) {
    furrow::Random random(seed);
    const ItemList bundle = ChestOpeningScript::Roll(random, catalog, false, 10);
    ASSERT_EQ(bundle.size(), 10u);
    int superRare = 0;
    for (const auto& it : bundle) {
      EXPECT_GE(it->rarity, Item::kRare) << "a better chest draws Rare and above";
      // The comparison adds 0 or 1, so this counts the items that are exactly Super Rare. An SSR
      // does not count towards the three.
      superRare += it->rarity == Item::kSuperRare;
      // The list holds shared pointers, so find compares identity. A copy with equal fields would
      // fail.
      EXPECT_NE(std::find(catalog.begin(), catalog.end(), it), catalog.end()) << "the catalog's own record";
    }
    EXPECT_GE(superRare, 3) << "seed " << seed;
    // A fresh generator is needed because the first has already moved on. The two bundles are
    // compared pointer by pointer and in order, so the same items in another sequence would fail.
    furrow::Random again(seed);
    EXPECT_EQ(ChestOpeningScript::Roll(again, catalog, false, 10), bundle);
  }
  furrow::Random random(5);
  // With the normal flag set, the requested count of 10 has no effect and one item comes back.
  const ItemList normal = ChestOpeningScript::Roll(random, catalog, true, 10);
  ASSERT_EQ(normal.size(), 1u) << "a normal chest is one item";
  EXPECT_LE(normal[0]->rarity, Item::kRare);
}

// Fixture for the panel on the menu scene. A test calls launch() once, then buy(), and after that
// looks at panel(), crystals(), the store and the files through w.
class ChestPanelTest : public ::testing::Test {
 protected:
  ChestPanelTest() : w(::testing::UnitTest::GetInstance()->current_test_info()->name()) {}
  void launch(int crystals) {
    // The balance and the empty item files must be in place before the launch, because the game
    // takes its starting state from them.
    w.engine.store().setInt("Crystals", crystals);
    w.own({});
    w.launch();
    w.frames(2);
  }
  // Looks the panel up again on each call. It exists only between a purchase and its closing, so a
  // pointer kept across those steps could outlive it.
  ChestOpeningScript* panel() {
    furrow::Entity* e = w.engine.find(kChestPanel);
    return e ? e->getComponent<ChestOpeningScript>() : nullptr;
  }
  void buy(const std::string& button) {
    // Calls the shop button's purchase check directly instead of tapping, then runs three frames
    // before the test looks at the panel.
    w.get<ShopPurchase>(kChests + button)->PurchaseCheck();
    w.frames(3);
  }
  bool shown(const std::string& path) { return w.engine.find(kChestPanel + "/" + path) != nullptr; }
  int crystals() { return PlayerAttributes::pa->crystals; }
  InventoryWorld w;
};

// Starts with exactly 300 crystals, so the purchase passes only if a balance equal to the price is
// enough, and it leaves 0 for the refused re-open.
TEST_F(ChestPanelTest, ASingleChestAtExactlyItsPriceThenTheLadderOfReopens) {
  launch(300);
  buy("BetterChest");
  ASSERT_NE(panel(), nullptr);
  EXPECT_EQ(crystals(), 0);
  // The default of -1 differs from the expected 0, so a key that was not written fails too.
  EXPECT_EQ(w.engine.store().getInt("Crystals", -1), 0);
  EXPECT_EQ(w.engine.store().getInt("ThrillSeekerProgress", 0), 1);
  ASSERT_EQ(w.ownedFile().size(), 1u) << "saved before it is shown";
  EXPECT_EQ(w.text(kChestPanel + "/Reveal/Name"), w.db().itemsOwned[0]->name);
  EXPECT_TRUE(shown("Offers/Discount"));
  EXPECT_FALSE(shown("Offers/Original"));
  EXPECT_EQ(w.text(kChestPanel + "/Offers/Discount/Was"), "300");
  EXPECT_EQ(w.text(kChestPanel + "/Offers/Discount/Cost"), "240");

  panel()->PurchaseNext();  // 240 > 0 crystals: the warning and nothing else
  w.frames(1);
  EXPECT_EQ(w.db().itemsOwned.size(), 1u);
  EXPECT_EQ(w.find("FrontFrontCanvas/WarningHolder")->transform().children().size(), 1u);

  // Sets the balance in memory only. The last check of the test shows that the purchases carry it
  // into the store.
  PlayerAttributes::pa->crystals = 10000;
  std::vector<int> paid;
  for (int i = 0; i < 5; ++i) {
    const int before = crystals();
    panel()->PurchaseNext();
    w.frames(1);
    // Records the drop in the balance, which is the price really charged and not the one on the
    // label.
    paid.push_back(before - crystals());
  }
  // The price falls from 240 to 200 to 160 and then stays there. The five re-opens cost 920, which
  // leaves 9080 of the 10000.
  EXPECT_EQ(paid, (std::vector<int>{240, 200, 160, 160, 160}));
  // One item from the shop and five from the re-opens. The refused attempt added none.
  EXPECT_EQ(w.ownedFile().size(), 6u);
  EXPECT_EQ(w.engine.store().getInt("ThrillSeekerProgress", 0), 1) << "re-opens are not counted";
  EXPECT_EQ(w.engine.store().getInt("Crystals", 0), crystals());
}

TEST_F(ChestPanelTest, ABundleOfTenIsSavedAtOnceShownOneByOneAndReopensFromTheFullPrice) {
  // The bundle costs 2700, so 300 remain: just enough for one re-open at full price at the end of
  // the test.
  launch(3000);
  buy("BetterBundle");
  ASSERT_NE(panel(), nullptr);
  EXPECT_EQ(crystals(), 300);
  const ItemList saved = w.ownedFile();
  // All ten items are already in the file while the panel still shows the first.
  ASSERT_EQ(saved.size(), 10u);
  EXPECT_GE(std::count_if(saved.begin(), saved.end(), [](const auto& it) { return it->rarity == 2; }), 3);
  EXPECT_EQ(w.engine.store().getInt("ThrillSeekerProgress", 0), 10);
  EXPECT_EQ(w.text(kChestPanel + "/Offers/Next/Counter"), "1 / 10");
  // The first item is on show without a tap, so the list starts with it and the loop begins at 2.
  // That gives ten names, one for each saved index compared below.
  std::vector<std::string> shownNames{w.text(kChestPanel + "/Reveal/Name")};
  for (int i = 2; i <= 10; ++i) {
    w.tap(kChestPanel + "/Offers/Next");
    w.frames(2);
    EXPECT_EQ(panel()->chestsOpenedText->text, std::to_string(i) + " / 10");
    shownNames.push_back(w.text(kChestPanel + "/Reveal/Name"));
  }
  // The items must appear in the order in which they were saved.
  for (std::size_t i = 0; i < saved.size(); ++i) EXPECT_EQ(shownNames[i], saved[i]->name) << i;
  EXPECT_FALSE(shown("Offers/Next"));
  EXPECT_TRUE(shown("Offers/Original"));
  EXPECT_EQ(w.text(kChestPanel + "/Offers/Original/Cost"), "300");
  EXPECT_EQ(crystals(), 300) << "the bundle's items cost nothing more";
  // The exit is looked for after 60 more frames. It is asserted because the tap further down
  // depends on it.
  w.frames(60);
  ASSERT_TRUE(shown("Exit"));
  panel()->PurchaseNext();
  w.frames(1);
  EXPECT_EQ(crystals(), 0) << "after a bundle the first re-open costs the full price";
  EXPECT_TRUE(shown("Offers/Discount"));
  w.tap(kChestPanel + "/Exit");
  w.frames(2);
  EXPECT_EQ(panel(), nullptr);
  // Ten items from the bundle and one from the re-open make 11 slots.
  EXPECT_EQ(w.gridSlots().size(), 11u) << "closing rebuilds the inventory grid";
}

// 79 is one crystal short of the 80 a normal chest costs, the other side of the boundary from the
// purchase at the exact price.
TEST_F(ChestPanelTest, TooFewCrystalsInTheShopShowTheWarningAndChangeNothing) {
  launch(79);
  buy("NormalChest");
  EXPECT_EQ(panel(), nullptr);
  EXPECT_EQ(crystals(), 79);
  EXPECT_TRUE(w.ownedFile().empty());
  EXPECT_EQ(w.find("FrontFrontCanvas/WarningHolder")->transform().children().size(), 1u);
}

/// A child that opens chests and equips what it gets, again and again, on a store and files in `folder`.
[[noreturn]] void openAndEquipForever(const std::filesystem::path& folder) {
  // Runs in the forked child and must not return, or the child would go on through the parent's
  // test code. The loop ends only with the parent's SIGKILL.
  test::MenuWorld w;
  // The item files and the store are both pointed at the shared folder before the launch, so the
  // parent later opens the same state.
  PersistentDataPath data{folder};
  w.engine.setService(&data);
  w.engine.setStore(furrow::KeyValueStore::openFile(folder / "prefs.sqlite3", w.engine.log()));
  w.launch();
  // Tells the parent the menu is up: the stop comes while chests are being bought, however slow the
  // launch (under the sanitizers it takes longer than the stop's whole window).
  std::ofstream(folder / "child-ready").put('1');
  for (;;) {
    w.get<ShopPurchase>(kChests + "NormalChest")->PurchaseCheck();
    w.frames(2);
    // Closes the panel so that the next round starts from the shop again. The lookup may find
    // nothing, for instance once the crystals run out.
    if (auto* e = w.engine.find(kChestPanel)) e->getComponent<ChestOpeningScript>()->DestroySelf();
    ItemParticulars* p = w.get<ItemParticulars>(test::kInventory);
    if (!ItemDatabase::Instance->itemsOwned.empty()) {
      p->item = ItemDatabase::Instance->itemsOwned.back();
      p->slot = nullptr;
      p->EquipItem();
      // A pet that finds both pet slots taken waits for a choice. Answering at once completes the
      // equip in the same round.
      if (p->choosingPetSlot()) p->PetSelectEquip(1);
    }
    w.frames(1);
  }
}

// Money and items must agree wherever the stop falls. After 12 chests the store holds 999040
// crystals, and the two item lists together hold 12 items.
TEST(ChestCrash, AStopAtAnyMomentKeepsTheCrystalsAndTheItemsTogether) {
  constexpr int kStartCrystals = 1000000, kChestPrice = 80;
  test::ScratchFolder folder("chest-crash");
  {
    // The inner block closes the store before the first fork, so no open database handle is
    // carried into the child.
    furrow::Log log;
    auto store = furrow::KeyValueStore::openFile(folder / "prefs.sqlite3", log);
    store->setInt("FirstTime", 1);
    store->setInt("Crystals", kStartCrystals);
  }
  // The fixed seed repeats the same delays on each run, though the point the child has reached
  // still depends on the machine's speed.
  std::mt19937 delays(7);
  // The folder is kept between rounds, so a child continues from what the previous stop left, and
  // the totals below cover the rounds so far.
  for (int kill = 0; kill < 6; ++kill) {
    // Without this, the marker of the previous child would end the wait before the new child has
    // launched.
    std::filesystem::remove(folder / "child-ready");
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) openAndEquipForever(folder.path());
    // Waits at most 600 x 50 ms, which is 30 seconds, and then goes on even if the marker has not
    // appeared.
    for (int waited = 0; waited < 600 && !std::filesystem::exists(folder / "child-ready"); ++waited)
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
    // Gives a delay of 300 to 699 ms after the child reports ready.
    std::this_thread::sleep_for(std::chrono::milliseconds(300 + delays() % 400));
    ::kill(child, SIGKILL);
    // Waiting for the child makes sure that it has ended and its file handles are closed before
    // the parent opens the same store.
    int status = 0;
    ::waitpid(child, &status, 0);

    // What a launch finds: an unfinished save is finished first, as the game does.
    test::InventoryWorld w("chest-crash-check");
    w.dataPath.folder = folder.path();
    w.engine.setStore(furrow::KeyValueStore::openFile(folder / "prefs.sqlite3", w.engine.log()));
    w.launch();
    const int crystals = w.engine.store().getInt("Crystals", 0);
    // Equipping moves items between the two lists, so only their sum can be set against the number
    // of chests paid for.
    const std::size_t items = ItemDatabase::Instance->itemsOwned.size() + ItemDatabase::Instance->itemsEquipped.size();
    SCOPED_TRACE("stop " + std::to_string(kill));
    EXPECT_EQ(std::size_t((kStartCrystals - crystals) / kChestPrice), items);
    // The division above drops a remainder, so a partial price would go unnoticed without this
    // check.
    EXPECT_EQ((kStartCrystals - crystals) % kChestPrice, 0);
    EXPECT_EQ(w.engine.store().getInt("ThrillSeekerProgress", 0), int(items));
    int perType[4] = {0, 0, 0, 0};
    // The clamp keeps an unexpected type inside the four counters. Types 2 and 3 are the two pet
    // slots, so two equipped pets do not break the limit of one.
    for (const auto& it : ItemDatabase::Instance->itemsEquipped) ++perType[std::clamp(it->equipmentType, 0, 3)];
    for (int n : perType) EXPECT_LE(n, 1) << "at most one equipped item of each type";
    EXPECT_FALSE(w.engine.store().hasKey(ItemDatabase::kPendingOwnedKey));
    // Checked after the last stop, when the items of six children have added up. It keeps the test
    // from passing with nothing bought.
    if (kill == 5) {
      EXPECT_GT(items, 10u) << "the child got on with it";
    }
  }
}

}  // namespace
