// The item database on the shell: what a first launch has, lists that outlive the application, and
// launches with a damaged file or without a data folder.

#include <gtest/gtest.h>

#include <memory>

#include "equipment/item_catalog.h"
#include "equipment/item_database.h"
#include "equipment/persistent_data_path.h"
#include "equipment/serializer.h"
#include "item_lists.h"
#include "platform/core/engine.h"
#include "platform/core/state_dump.h"

namespace {

namespace fs = std::filesystem;

/// One run of the application: an engine whose persistent data folder is `folder` (none when empty),
/// and the shell entity with the item database.
struct Launch {
  // Runs the whole start-up. The data folder service is set before the database component is
  // added, because the lists are loaded by the time addComponent returns: the tests read them
  // straight after construction, without running a frame. An empty folder path leaves the service
  // unset, which gives a run with no place to save.
  explicit Launch(const fs::path& folder) : path{folder} {
    engine.log().setConsoleLevel(furrow::LogLevel::Error);
    if (!folder.empty()) engine.setService(&path);
    furrow::Entity* shell = engine.createEntity("Shell");
    engine.setPersistent(shell);
    db = shell->addComponent<ItemDatabase>();
  }
  furrow::Engine engine;
  PersistentDataPath path;
  // Built from engine.log(), so it has to stay declared after engine. Members are ready before the
  // constructor's body runs, so lines logged while the database loads are captured too.
  furrow::LogCapture log{engine.log()};
  ItemDatabase* db = nullptr;
};

class ItemDatabaseTest : public ::testing::Test {
 protected:
  // Instance is static and outlives the engine of each test. Clearing it keeps a pointer to a
  // destroyed database from reaching the next test.
  ~ItemDatabaseTest() override { ItemDatabase::Instance = nullptr; }
  std::unique_ptr<Launch> launch() { return std::make_unique<Launch>(folder.path()); }

  // Belongs to the fixture and not to a Launch, so several launches in one test see the same
  // files. The running test's name keeps the folders of different tests apart.
  test::ScratchFolder folder{::testing::UnitTest::GetInstance()->current_test_info()->name()};
};

TEST_F(ItemDatabaseTest, TheFirstLaunchHasTheCatalogAndNoItems) {
  auto run = launch();
  EXPECT_EQ(ItemDatabase::Instance, run->db);
  EXPECT_TRUE(test::sameList(MakeItemCatalog(), run->db->items));
  EXPECT_TRUE(run->db->itemsOwned.empty());
  EXPECT_TRUE(run->db->itemsEquipped.empty());
  EXPECT_TRUE(folder.files().empty()) << "no items are granted and nothing is written";
  // Missing files are the normal state of a first launch, so they must not be logged as a problem.
  EXPECT_TRUE(run->log.lines().empty());
  EXPECT_EQ(run->db->OwnedFilePath(), folder / "InventoryOwnedFile.txt");
  EXPECT_EQ(run->db->EquippedFilePath(), folder / "InventoryEquippedFile.txt");
}

TEST_F(ItemDatabaseTest, TheListsOutliveTheApplication) {
  ItemList owned, equipped;
  {
    auto run = launch();
    ItemDatabase& db = *run->db;
    // Loot and chests put the catalog's own records into the list, the same one more than once.
    db.itemsOwned = {db.items[2], db.items[30], db.items[2]};
    // A copy, because db.items[26] is the catalog's own record: changing its equipmentType in
    // place would change the catalog entry as well.
    auto slotTwoPet = std::make_shared<Item>(*db.items[26]);
    slotTwoPet->equipmentType = Item::kSecondPet;
    db.itemsEquipped = {db.items[23], db.items[9], db.items[28], slotTwoPet};
    ASSERT_TRUE(db.SaveItemsOwned());
    ASSERT_TRUE(db.SaveItemsEquipped());
    // These lists share ownership of the records, so they stay valid for comparing after the first
    // run's engine and database are gone.
    owned = db.itemsOwned;
    equipped = db.itemsEquipped;
  }
  // A new process would start with no instance, so the pointer of the first run is dropped before
  // the second launch.
  ItemDatabase::Instance = nullptr;
  auto run = launch();
  EXPECT_TRUE(test::sameList(owned, run->db->itemsOwned));
  EXPECT_TRUE(test::sameList(equipped, run->db->itemsEquipped));
  EXPECT_EQ(run->db->itemsOwned[0], run->db->itemsOwned[2]) << "a repeated record comes back shared";
  EXPECT_EQ(run->db->itemsEquipped[0]->sprite, "Sprites/Items/Phantom Gun");
  EXPECT_EQ(run->db->itemsEquipped[0]->border, "Sprites/Items/SSR");
  EXPECT_EQ(folder.files(),
            (std::vector<std::string>{"InventoryEquippedFile.txt", "InventoryOwnedFile.txt"}));

  const auto fields = furrow::dumpFields(*run->db);
  // The dump shows entries, not distinct records: catalog entries 2, 30 and 2 again give three,
  // though only two records exist.
  ASSERT_EQ(fields["itemsOwned"].size(), 3u);
  EXPECT_EQ(fields["itemsOwned"][1]["name"], "Black Crow");
  EXPECT_EQ(fields["items"].size(), 36u);
}

TEST_F(ItemDatabaseTest, ALoadedRarityOutsideTheTableHasNoFrame) {
  furrow::Log quiet;
  quiet.setConsoleLevel(furrow::LogLevel::Error);
  // Frames exist for rarities 0 to 3, so 4 is the first value without one. The item must still
  // load and take its picture from its name, with only the border left empty.
  ASSERT_TRUE(Serializer::Save(folder / "InventoryOwnedFile.txt", {test::item("Odd Spoon", 4)}, quiet));
  auto run = launch();
  ASSERT_EQ(run->db->itemsOwned.size(), 1u);
  EXPECT_EQ(run->db->itemsOwned[0]->sprite, "Sprites/Items/Odd Spoon");
  EXPECT_EQ(run->db->itemsOwned[0]->border, "");
}

TEST_F(ItemDatabaseTest, ADamagedFileStartsEmptyAndIsKeptBesideAtTheNextSave) {
  furrow::Log quiet;
  quiet.setConsoleLevel(furrow::LogLevel::Error);
  const ItemList equipped = {test::item("Sickle")};
  ASSERT_TRUE(Serializer::Save(folder / "InventoryEquippedFile.txt", equipped, quiet));
  test::writeFile(folder / "InventoryOwnedFile.txt", "not an inventory");

  auto run = launch();
  EXPECT_TRUE(run->db->itemsOwned.empty());
  EXPECT_TRUE(test::sameList(equipped, run->db->itemsEquipped)) << "the other list is not affected";
  EXPECT_EQ(run->log.count("InventoryOwnedFile.txt"), 1);
  // Launching only reads: the damaged bytes stay under the original name until the first save
  // moves them aside.
  EXPECT_EQ(test::readFile(folder / "InventoryOwnedFile.txt"), "not an inventory");

  run->db->itemsOwned.push_back(run->db->items[0]);
  ASSERT_TRUE(run->db->SaveItemsOwned());
  EXPECT_EQ(test::readFile(folder / "InventoryOwnedFile.txt.damaged"), "not an inventory");
  EXPECT_EQ(Serializer::Load(folder / "InventoryOwnedFile.txt", quiet).size(), 1u);
}

TEST_F(ItemDatabaseTest, WithoutADataFolderTheListsLiveInMemoryOnly) {
  Launch run{fs::path()};
  EXPECT_EQ(run.db->items.size(), 36u);
  run.db->itemsOwned.push_back(run.db->items[5]);
  EXPECT_TRUE(run.db->SaveItemsOwned());
  EXPECT_TRUE(run.db->OwnedFilePath().empty());
  // A file name joined to an empty folder would land in the working directory, and one joined with
  // a slash in the root, so both places are checked.
  EXPECT_FALSE(fs::exists("InventoryOwnedFile.txt"));
  EXPECT_FALSE(fs::exists("/InventoryOwnedFile.txt"));
}

TEST_F(ItemDatabaseTest, TheInstanceGoesWithItsEntity) {
  auto run = launch();
  ASSERT_EQ(ItemDatabase::Instance, run->db);
  run->engine.destroy(&run->db->entity());
  // The entity may only be pending destruction after destroy, so a frame runs before the pointer
  // is checked.
  run->engine.runFrame(1.f / 45.f);
  EXPECT_EQ(ItemDatabase::Instance, nullptr);
}

}  // namespace
