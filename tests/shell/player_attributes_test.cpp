// The player profile: defaults, stored keys and values out of range, the account level curve and the
// one-profile rule.

#include <gtest/gtest.h>
#include <sqlite3.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <limits>
#include <string>

#include "equipment/item_database.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/storage/key_value_store.h"
#include "shell/account_levels.h"
#include "shell/player_attributes.h"
#include "shell/store_keys.h"
#include "support/test_world.h"

namespace {

// Holds a world whose profile is made by booting the real shell. A test that needs stored values
// must write them before calling boot(), as the profile reads its keys while it is created.
class PlayerAttributesTest : public ::testing::Test {
 protected:
  // The profile belongs to this test's world. A pointer left behind would make the next test's
  // profile count as a second one and remove itself.
  ~PlayerAttributesTest() override { PlayerAttributes::pa = nullptr; }
  /// Loads the bootstrap scene, whose shell entity carries the profile.
  PlayerAttributes& boot() {
    EXPECT_TRUE(w.engine.loadSceneNow("bootstrap"));
    EXPECT_NE(PlayerAttributes::pa, nullptr);
    return *PlayerAttributes::pa;
  }
  furrow::KeyValueStore& store() { return w.engine.store(); }
  test::World w;
};

// A first launch: nothing earned, bought or cleared, and the first level a hundred points away, the
// next one the shell template's fifty more. (The defaults of the other keys show where a stored value
// is refused, below, and in the first launch's state dump in command_line_test.cpp.)
TEST_F(PlayerAttributesTest, AFirstLaunchStartsAFreshProfileAtLevelOne) {
  PlayerAttributes& pa = boot();
  EXPECT_TRUE(pa.entity().isPersistent());
  EXPECT_EQ(w.engine.time().targetFrameRate(), 45);
  EXPECT_EQ(pa.crystals, 0);
  EXPECT_EQ(pa.harvestPoints, 0);
  EXPECT_EQ(pa.highscore, 0);
  for (bool cleared : pa.chapterCleared)
    EXPECT_FALSE(cleared);
  for (int i = 0; i < PlayerAttributes::kTalents; ++i)
    EXPECT_FALSE(pa.abilityPurchased[i] || pa.abilityUnlocked[i]) << "talent " << i;
  // 99 points are one short of the first requirement, and the single point after them reaches it
  // exactly, which is enough for the level.
  pa.AddExp(99);
  EXPECT_EQ(pa.playerLevel, 1);
  pa.AddExp(1);
  EXPECT_EQ(pa.playerLevel, 2);
  EXPECT_FLOAT_EQ(pa.currExp, 0.f);
  // The requirement has grown by the template's step: 100 + 50 = 150.
  EXPECT_FLOAT_EQ(pa.nextLevelExp, 150.f);
  EXPECT_EQ(store().getInt("PlayerLevel", 0), 2);
}

TEST_F(PlayerAttributesTest, StoredKeysAreLoadedAsTheyStand) {
  store().setInt("PlayerLevel", 7);
  store().setFloat("CurrentExp", 12.5f);
  store().setInt("Crystals", 340);
  store().setInt("ChapterEntered", 2);
  store().setFloat("CriticalDmg", 2.f);
  store().setFloat("AttackSpd", 0.3f);
  store().setInt("CoinUp", 7);
  // The chapter keys count from 1 and the array from 0, so "Chapter1Unlock" fills entry 0 and
  // "Chapter5Unlock" entry 4. The talent keys further down use the index as it is.
  store().setInt("Chapter1Unlock", 1);
  store().setInt("Chapter5Unlock", 1);
  store().setInt("Purchased37", 1);
  store().setInt("Unlocked0", 3);
  store().setFloat("HarvestPoints", 99.f);  // wrong type: the default
  const PlayerAttributes& pa = boot();
  EXPECT_EQ(pa.playerLevel, 7);
  EXPECT_FLOAT_EQ(pa.currExp, 12.5f);
  EXPECT_EQ(pa.crystals, 340);
  EXPECT_EQ(pa.chapterEntered, 2);
  EXPECT_FLOAT_EQ(pa.criticalDamageMultiplier, 2.f);
  EXPECT_FLOAT_EQ(pa.attackSpeedMultiplier, 0.3f);
  EXPECT_TRUE(pa.coinUp) << "any non-zero value is true";
  EXPECT_TRUE(pa.chapterCleared[0]);
  EXPECT_FALSE(pa.chapterCleared[1]);
  EXPECT_TRUE(pa.chapterCleared[4]);
  EXPECT_TRUE(pa.abilityPurchased[37]);
  EXPECT_TRUE(pa.abilityUnlocked[0]);
  EXPECT_EQ(pa.harvestPoints, 0);
}

TEST_F(PlayerAttributesTest, AddExpFollowsTheLevelCurveAndAlwaysStores) {
  struct Case {
    int level;
    float exp, required;
    int amount;
    int wantLevel;
    float wantExp, wantRequired;
  };
  // The first row pays 100 for level 2 and 150 for level 3, which uses up all 250 and leaves a
  // requirement of 200. The third has 90 + 15 = 105, pays 100 and keeps 5.
  const Case cases[] = {
      {1, 0, 100, 250, 3, 0, 200},  // 100 for level 1, 150 for level 2, none left
      {1, 0, 100, 0, 1, 0, 100},    // nothing changes, but the keys are still written
      {1, 90, 100, 15, 2, 5, 150},  {4, 10, 250, 239, 4, 249, 250},  // one short
      {1, 0, 100, 1000, 6, 0, 350},                                  // 100 + 150 + 200 + 250 + 300 = 1000
  };
  for (const Case& c : cases) {
    // Each case boots a shell of its own, and its profile survives only if no other is registered.
    PlayerAttributes::pa = nullptr;
    test::World world;
    world.engine.store().setInt("PlayerLevel", c.level);
    world.engine.store().setFloat("CurrentExp", c.exp);
    world.engine.store().setFloat("RequiredExp", c.required);
    ASSERT_TRUE(world.engine.loadSceneNow("bootstrap"));
    PlayerAttributes& pa = *PlayerAttributes::pa;
    // The store is emptied after the boot, so the values read back below can only come from
    // AddExp. This is what shows that a gain of 0 still writes its keys.
    world.engine.store().deleteAll();
    pa.AddExp(c.amount);
    EXPECT_EQ(pa.playerLevel, c.wantLevel) << c.amount;
    EXPECT_FLOAT_EQ(pa.currExp, c.wantExp) << c.amount;
    EXPECT_FLOAT_EQ(pa.nextLevelExp, c.wantRequired) << c.amount;
    EXPECT_EQ(world.engine.store().getInt("PlayerLevel", -1), c.wantLevel);
    EXPECT_FLOAT_EQ(world.engine.store().getFloat("CurrentExp", -1), c.wantExp);
    EXPECT_FLOAT_EQ(world.engine.store().getFloat("RequiredExp", -1), c.wantRequired);
    PlayerAttributes::pa = nullptr;
  }
}

// The profile writes its own keys: the balances are spent and banked through it, and what it stores
// is what it then holds.
TEST_F(PlayerAttributesTest, SpendingPaysOnlyFromABalanceThatHoldsThePriceAndStoresIt) {
  PlayerAttributes& pa = boot();
  // Both currencies follow the same rule, so pointers to the method and to the balance let one
  // loop check them both.
  struct Case {
    const char* key;
    bool (PlayerAttributes::*spend)(int);
    int PlayerAttributes::*balance;
  };
  for (const Case& c :
       {Case{"Crystals", &PlayerAttributes::SpendCrystals, &PlayerAttributes::crystals},
        Case{"HarvestPoints", &PlayerAttributes::SpendHarvestPoints, &PlayerAttributes::harvestPoints}}) {
    SCOPED_TRACE(c.key);
    // The held balance and the stored one start out equal, so a refused purchase can be seen to
    // leave both alone.
    pa.*c.balance = 30;
    store().setInt(c.key, 30);
    // Nothing is paid in part: 31 from 30 is refused whole, while 30 from 30 goes through and
    // leaves 0.
    EXPECT_FALSE((pa.*c.spend)(31)) << "short by one";
    EXPECT_EQ(pa.*c.balance, 30);
    EXPECT_EQ(store().getInt(c.key, -1), 30);
    EXPECT_TRUE((pa.*c.spend)(30)) << "exactly the balance";
    EXPECT_EQ(pa.*c.balance, 0);
    EXPECT_EQ(store().getInt(c.key, -1), 0);
  }
}

TEST_F(PlayerAttributesTest, BankingAddsTheCoinsToTheBalanceAndTheCollectorUpToTheLargest) {
  PlayerAttributes& pa = boot();
  constexpr int kMax = std::numeric_limits<int>::max();
  pa.harvestPoints = 100;
  // Five below the largest int, so adding 40 would overflow. The progress has to stop at the
  // limit, while the balance goes from 100 to 140 as usual.
  store().setInt("CrownedCollectorProgress", kMax - 5);
  pa.BankHarvestPoints(40);
  EXPECT_EQ(pa.harvestPoints, 140);
  EXPECT_EQ(store().getInt("HarvestPoints", -1), 140);
  EXPECT_EQ(store().getInt("CrownedCollectorProgress", -1), kMax) << "stops at the largest";
  // The balance has the same limit: one below the largest plus 40 is stored as the largest.
  pa.harvestPoints = kMax - 1;
  pa.BankHarvestPoints(40);
  EXPECT_EQ(store().getInt("HarvestPoints", -1), kMax);
}

TEST_F(PlayerAttributesTest, TheChapterPickedAClearAndTheBestStageAreHeldAndStoredTogether) {
  PlayerAttributes& pa = boot();
  pa.EnterChapter(2);
  EXPECT_EQ(pa.chapterEntered, 2);
  EXPECT_EQ(store().getInt("ChapterEntered", -1), 2);
  pa.MarkChapterCleared(3);
  EXPECT_TRUE(pa.cleared);
  // Chapters are cleared by their number from 1, so chapter 3 sets entry 2 and leaves its
  // neighbour alone.
  EXPECT_TRUE(pa.chapterCleared[2]);
  EXPECT_FALSE(pa.chapterCleared[1]);
  // One past the last chapter has no entry in the array, so the call must leave it untouched.
  pa.MarkChapterCleared(PlayerAttributes::kChapters + 1);  // no such chapter: nothing
  pa.SetHighscore(17);
  EXPECT_EQ(pa.highscore, 17);
  EXPECT_EQ(store().getInt("Highscore", -1), 17);

  EXPECT_EQ(store().getInt(keys::chapterUnlock(3), 0), 1);
  EXPECT_EQ(store().getInt(keys::chapterUnlock(2), 0), 0);
}

// A hand-edited or damaged store can hold anything: values the game cannot hold read as the default,
// each with a log line, and values it can hold are kept.
TEST_F(PlayerAttributesTest, StoredValuesOutOfRangeReadAsTheDefault) {
  // The process id in the name keeps test programs that run at the same time out of each other's
  // files.
  const std::filesystem::path folder =
      std::filesystem::temp_directory_path() / ("furrow-profile-range-" + std::to_string(::getpid()));
  std::filesystem::remove_all(folder);
  std::filesystem::create_directories(folder);
  // A double holds every int exactly, so one column of wanted values serves both the int and the
  // float keys.
  constexpr double kMax = std::numeric_limits<int>::max();
  // Each row gives a key, its stored type, the raw value, how to read the loaded field, the value
  // expected and whether a log line must name the key.
  const struct {
    const char* key;
    const char* type;
    const char* value;  // as SQL: what a hand edit or a damaged store leaves
    std::function<double(const PlayerAttributes&)> read;
    double want;
    bool logged;
  } cases[] = {
      {"CurrentExp", "float", "9e999", [](auto& p) { return p.currExp; }, 0, true},
      {"CurrentExp", "float", "'nan'", [](auto& p) { return p.currExp; }, 0, true},
      {"CurrentExp", "float", "1e39", [](auto& p) { return p.currExp; }, 0, true},  // beyond a float
      {"CurrentExp", "float", "12.5", [](auto& p) { return p.currExp; }, 12.5, false},
      {"RequiredExp", "float", "-9e999", [](auto& p) { return p.nextLevelExp; }, 100, true},
      {"CriticalDmg", "float", "9e999", [](auto& p) { return p.criticalDamageMultiplier; }, 1.5, true},
      {"HealthUp", "float", "'-nan'", [](auto& p) { return p.healthUpMultiplier; }, 1, true},
      {"PlayerLevel", "int", "0", [](auto& p) { return p.playerLevel; }, 1, true},
      {"PlayerLevel", "int", "2147483647", [](auto& p) { return p.playerLevel; }, kMax, false},
      {"PlayerLevel", "int", "2147483648", [](auto& p) { return p.playerLevel; }, 1,
       false},  // not an int at all
      {"HarvestPoints", "int", "-5", [](auto& p) { return p.harvestPoints; }, 0, true},
      {"HarvestPoints", "int", "2147483647", [](auto& p) { return p.harvestPoints; }, kMax, false},
      {"Crystals", "int", "-2147483648", [](auto& p) { return p.crystals; }, 0, true},
      {"ChapterEntered", "int", "9", [](auto& p) { return p.chapterEntered; }, 0, true},
  };
  int n = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.key) + " = " + c.value);
    PlayerAttributes::pa = nullptr;
    test::World world;
    // Every case gets a file of its own, so no row meets a key left by another.
    const std::filesystem::path file = folder / ("prefs" + std::to_string(n++) + ".sqlite3");
    // Opening the store creates the table that the INSERT below writes to, so this has to come
    // first.
    world.engine.setStore(furrow::KeyValueStore::openFile(file, world.engine.log()));
    // A second connection writes the row directly, because the store's own setters take only an
    // int or a float and could not leave such values behind.
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(file.c_str(), &db), SQLITE_OK);
    const std::string sql =
        std::string("INSERT INTO prefs VALUES('") + c.key + "', '" + c.type + "', " + c.value + ")";
    ASSERT_EQ(sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr), SQLITE_OK) << sqlite3_errmsg(db);
    sqlite3_close(db);
    // The complaints are logged while the profile loads, so the capture must be in place before
    // the boot.
    furrow::LogCapture log(world.engine.log());
    ASSERT_TRUE(world.engine.loadSceneNow("bootstrap"));
    EXPECT_DOUBLE_EQ(c.read(*PlayerAttributes::pa), c.want);
    // The number one above the largest int gives the default without this message, while numbers
    // that are ints but out of range are reported.
    EXPECT_EQ(log.contains(std::string("the stored \"") + c.key + "\""), c.logged);
    PlayerAttributes::pa = nullptr;
  }
  std::filesystem::remove_all(folder);
}

TEST_F(PlayerAttributesTest, LevelsGainedAtTheTopLevelDoNotWrap) {
  // One below the largest level, so only one of the ten levels gained fits and the rest must not
  // wrap to a negative number.
  store().setInt("PlayerLevel", std::numeric_limits<int>::max() - 1);
  PlayerAttributes& pa = boot();
  // Without growth the requirement stays at 100, which makes 1000 points exactly ten levels.
  pa.nextLevelAdd = 0.f;
  pa.AddExp(1000);  // ten levels of 100
  EXPECT_EQ(pa.playerLevel, std::numeric_limits<int>::max());
  EXPECT_EQ(store().getInt("PlayerLevel", 0), std::numeric_limits<int>::max());
}

TEST_F(PlayerAttributesTest, AStoredRequirementThatNeverGrowsDoesNotHang) {
  // With a requirement of 0 and no growth, each level would cost nothing and paying for levels
  // would never end. The gain must then give no level and keep the 10 points.
  store().setFloat("RequiredExp", 0.f);
  PlayerAttributes& pa = boot();
  pa.nextLevelAdd = 0.f;
  pa.AddExp(10);
  EXPECT_EQ(pa.playerLevel, 1);
  EXPECT_FLOAT_EQ(pa.currExp, 10.f);
}

// Damaged stores hold any numbers: each gain still ends, and gains at most the bounded number of levels.
TEST(AccountLevels, HugeOrTinyStoredValuesEnd) {
  struct Case {
    float exp, required, growth, gain;
    int maxLevels;
  };
  // In the first and third rows the requirement is too small to change the float it is taken from:
  // 3e38 - 100 is still 3e38. No level may be gained there. The second row could pay for two
  // billion levels and is held to the limit.
  const Case cases[] = {
      {3e38f, 100.f, 50.f, 1.f, 0},             // too large to pay a requirement from
      {0.f, 1.f, 0.f, 2e9f, kMaxLevelsPerGain},  // a level per point of experience
      {0.f, 1e-30f, 1e-30f, 2e9f, 0},
  };
  for (const Case& c : cases) {
    const AccountLevelWalk walk = WalkAccountLevels(c.exp, c.required, c.growth, c.gain);
    // Together with the check for at least 0, a limit of 0 means exactly no levels.
    EXPECT_LE(walk.levelsGained, c.maxLevels) << c.exp << " " << c.required;
    EXPECT_GE(walk.levelsGained, 0);
  }
}

TEST_F(PlayerAttributesTest, ASecondProfileRemovesItsOwnEntity) {
  PlayerAttributes& first = boot();
  first.crystals = 77;
  const furrow::Template* shell = w.engine.templates().get("Shell/Shell");
  ASSERT_NE(shell, nullptr);
  // The stored 5 differs from the 77 held by the first profile, so a second one that took over or
  // reloaded the values would show.
  store().setInt("Crystals", 5);
  furrow::Entity* second = w.engine.instantiate(*shell);
  // Removal is only pending at this point. The entity goes during the next frame, so the roots are
  // counted after it.
  EXPECT_TRUE(second->isDestroyPending());
  w.frames(1);
  EXPECT_EQ(PlayerAttributes::pa, &first);
  EXPECT_EQ(first.crystals, 77);
  // The first shell's launch routing has loaded the battle scene by now; count the shells alone.
  const auto& roots = w.engine.roots();
  EXPECT_EQ(
      std::count_if(roots.begin(), roots.end(), [](const furrow::Entity* e) { return e->name() == "Shell"; }),
      1)
      << "only the first shell is left";
}

TEST_F(PlayerAttributesTest, CalculateTotalHealthAddsTheEquippedItemsAndRoundsHalvesToEven) {
  PlayerAttributes& pa = boot();
  // The shell's database is kept aside, so the case without one can be checked first and the
  // pointer put back after it.
  ItemDatabase* const onShell = ItemDatabase::Instance;
  ItemDatabase::Instance = nullptr;
  EXPECT_EQ(pa.CalculateTotalHealth(), 150) << "no item database: the base health alone";
  ItemDatabase::Instance = onShell;
  // If the shell brings no database, one is made here, so the cases below have a place for their
  // items either way.
  ItemDatabase* db = onShell ? onShell : w.engine.createEntity("Items")->addComponent<ItemDatabase>();
  auto withHealth = [](int health) { return std::make_shared<Item>("Shield", 0, 1, 0, health, 0, 5, "", 1); };
  struct Case {
    std::vector<int> healths;
    float multiplier;
    int wantHealth, wantTotal;
  };
  // The two halves show the rounding: 155 x 0.5 = 77.5 gives 78 and 165 x 0.5 = 82.5 gives 82, the
  // even neighbour each time. In the sixth row (150 + 65 + 10) x 1.2 = 270.
  const Case cases[] = {
      {{}, 1.f, 150, 150},   {{20}, 1.f, 170, 170},      {{30, 0, 0, 0}, 1.f, 180, 180}, {{5}, 0.5f, 155, 78},
      {{15}, 0.5f, 165, 82}, {{65, 10}, 1.2f, 225, 270}, {{25, 25}, 1.f, 200, 200},
  };
  for (const Case& c : cases) {
    db->itemsEquipped.clear();
    for (int h : c.healths)
      db->itemsEquipped.push_back(withHealth(h));
    pa.healthUpMultiplier = c.multiplier;
    // No case expects -1, so a call that did not write the field would be noticed.
    pa.health = -1;
    EXPECT_EQ(pa.CalculateTotalHealth(), c.wantTotal) << c.wantHealth << " x " << c.multiplier;
    EXPECT_EQ(pa.health, c.wantHealth) << "the sum before the multiplier";
  }
  ItemDatabase::Instance = nullptr;
}

TEST_F(PlayerAttributesTest, TheProfileOutlivesSceneChanges) {
  PlayerAttributes& pa = boot();
  // The power is changed only in memory, so a profile made anew from the store by either scene
  // change would not have it.
  pa.power = 50;
  w.engine.loadScene(1);
  // The scene is only requested by loadScene, so a frame runs after each request to carry out the
  // change.
  w.frames(1);
  w.engine.loadScene(2);
  w.frames(1);
  EXPECT_EQ(PlayerAttributes::pa, &pa);
  EXPECT_EQ(pa.power, 50);
}

}  // namespace
