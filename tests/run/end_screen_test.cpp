// The end-of-run screen over a stopped battle: the revive offer and its countdown, the three revives,
// the tally of coins into harvest points and account experience, and the loot.

#include <gtest/gtest.h>
#include <sqlite3.h>
#include <unistd.h>

#include <array>
#include <filesystem>
#include <functional>
#include <limits>
#include <ostream>
#include <string>
#include <vector>

#include "equipment/item_database.h"
#include "equipment/persistent_data_path.h"
#include "equipment/serializer.h"
#include "platform/anim/animator.h"
#include "platform/core/entity.h"
#include "platform/render/screen.h"
#include "platform/services/rewarded_video.h"
#include "platform/storage/key_value_store.h"
#include "platform/ui/button.h"
#include "platform/ui/canvas.h"
#include "platform/ui/image.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/text.h"
#include "player/player_abilities.h"
#include "player/player_movement.h"
#include "player/player_script.h"
#include "player/player_vitals.h"
#include "run/end_screen_script.h"
#include "run/level_script.h"
#include "shell/player_attributes.h"
#include "shell/shell_world.h"

namespace {

// Puts the end-of-run screen over a hand-built shell and battle and reads back what it shows,
// charges and stores. The constructor fills the profile, an inactive farmhand and a canvas; open()
// then adds the screen from its template, starts it on one path and stops the game's time. From
// there the tests step frames and poll: Loops() above 0 means the tally has begun, LootDone() that
// the loot is out. The battle is reached through static pointers, which are set here and cleared
// in the destructor. A test that opens several screens destroys the old one before opening the
// next.
class EndScreenTest : public ::testing::Test {
 protected:
  // The stored profile is written before PlayerAttributes is added, and the first test's tally
  // starts from it: level 1 with 90 of 100 experience. `nextLevelAdd` is set on the component
  // afterwards, so level 2 asks for 100 + 50 = 150.
  EndScreenTest() : video(w.engine, "") {
    w.engine.setService<furrow::RewardedVideo>(&video);
    w.engine.store().setInt("PlayerLevel", 1);
    w.engine.store().setFloat("CurrentExp", 90.f);
    w.engine.store().setFloat("RequiredExp", 100.f);
    furrow::Entity* shell = w.engine.createEntity("Shell");
    pa = shell->addComponent<PlayerAttributes>();
    pa->nextLevelAdd = 50.f;
    db = shell->addComponent<ItemDatabase>();

    // The sequencer and the farmhand only as far as the screen reads them: they never start here.
    furrow::Entity* holder = w.engine.createEntity("Battle");
    holder->setActive(false);
    level = holder->addComponent<LevelScript>();
    // An inactive farmhand is never created: its parts are put on by hand.
    holder->addComponent<PlayerMovement>();
    holder->addComponent<PlayerVitals>();
    holder->addComponent<PlayerAbilities>();
    player = holder->addComponent<PlayerScript>();
    LevelScript::ls = level;
    BattleRun::current = level;
    PlayerScript::player = player;
    // Values the tests lean on: stage 12 of 30 is short of the last room, so the loot is the coins
    // alone, and 150 is the health a revive has to restore from 0.
    level->chapter = 1;
    level->stage = 12;
    level->maxStage = 30;
    player->vitals().healthMax = 150;
    player->vitals().healthPoints = 0;

    canvas = w.engine.createEntity("Canvas");
    canvas->addComponent<furrow::ui::Canvas>();
    canvas->addComponent<furrow::ui::RectTransform>();
  }
  // The statics outlive the fixture while the entities go with `w`. Without this the next test in
  // the same process would start with pointers into a destroyed engine.
  ~EndScreenTest() override {
    LevelScript::ls = nullptr;
    BattleRun::current = nullptr;
    PlayerScript::player = nullptr;
  }

  /// Opens the screen as the sequencer does, on the given path, over a stopped game.
  EndScreenScript* open(const char* trigger) {
    // "show" leads straight to the tally and "lose" to the revive offer. The trigger is set and
    // the time scale dropped to 0 before the first frame runs, so the screen has to animate on
    // real time from its very start.
    const furrow::Template* t = w.engine.templates().get("Run/EndScreen");
    EXPECT_NE(t, nullptr);
    furrow::Entity* e = w.engine.instantiate(*t, canvas);
    // Replaces the reference to any earlier screen, so textAt() and activeAt() speak of the newest
    // one.
    screenEntity = e->ref();
    e->getComponent<furrow::Animator>()->setTrigger(trigger);
    w.engine.time().setTimeScale(0.f);
    w.frames(1);
    return e->getComponent<EndScreenScript>();
  }
  std::string textAt(const char* path) const {
    furrow::Entity* e = screenEntity->transform().find(path);
    return e ? e->getComponent<furrow::ui::Text>()->text : "<none>";
  }
  // Asks for the whole chain of parents to be active, not just the entity itself. A path that
  // finds nothing counts as not active.
  bool activeAt(const char* path) const {
    furrow::Entity* e = screenEntity->transform().find(path);
    return e && e->activeInHierarchy();
  }

  // Stays above `video`: members are built in the order they are declared, and `video` takes
  // w.engine in its constructor.
  test::ShellWorld w;
  furrow::SandboxRewardedVideo video;
  PlayerAttributes* pa = nullptr;
  ItemDatabase* db = nullptr;
  LevelScript* level = nullptr;
  PlayerScript* player = nullptr;
  furrow::Entity* canvas = nullptr;
  // Turns false once the screen is destroyed, which is how the revive tests see that it has left.
  furrow::EntityRef screenEntity;
};

TEST_F(EndScreenTest, TallyPassesThroughEveryLevelGainedAndBanksTheCoins) {
  w.engine.store().setInt("CrownedCollectorProgress", 7);
  player->vitals().harvestPoints = 30;  // 150 experience: 10 finish level 1, 140 of 150 into level 2
  EndScreenScript* s = open("show");
  // 90 frames are 2 s at the 45 frames a second these tests count in. A result equal to the limit
  // would mean the tally never began.
  ASSERT_LT(w.framesUntil([&] { return s->Loops() > 0; }, 90), 90);
  EXPECT_EQ(s->Loops(), 2);
  EXPECT_FLOAT_EQ(s->EndExp(), 140.f);
  ASSERT_EQ(s->SegmentTimes().size(), 2u);
  // The two times add up to 3 s, shared out by experience: 10 of 150 points take 0.2 s, the other
  // 140 take 2.8 s.
  EXPECT_NEAR(s->SegmentTimes()[0], 0.2f, 1e-5);
  EXPECT_NEAR(s->SegmentTimes()[1], 2.8f, 1e-5);
  // The profile and the store have the new level at once; the label counts up with the bar.
  EXPECT_EQ(pa->playerLevel, 2);
  EXPECT_EQ(w.engine.store().getInt("PlayerLevel", 0), 2);
  EXPECT_EQ(w.engine.store().getInt("HarvestPoints", 0), 30);
  // The run's 30 coins are added to the 7 stored above, not written over them.
  EXPECT_EQ(w.engine.store().getInt("CrownedCollectorProgress", 0), 37);
  EXPECT_EQ(textAt("Tally/LevelText"), "1");
  w.frames(12);  // 0.27 s of real time while the game stands at time scale 0
  // 0.27 s is just past the 0.2 s first segment, so the label has stepped on while the second
  // segment is still filling.
  EXPECT_EQ(textAt("Tally/LevelText"), "2");
  // 6 s, twice the length of the bar, leaves room for the loot that follows it.
  w.framesUntil([&] { return s->LootDone(); }, 45 * 6);
  ASSERT_TRUE(s->LootDone());
  const furrow::Entity* bar = screenEntity->transform().find("Tally/ExpBackground/ExpBar");
  // The bar is measured against level 2's requirement of 150, not the 100 that level 1 asked for.
  EXPECT_NEAR(bar->transform().localScale().x, 140.f / 150.f, 1e-4);
  ASSERT_EQ(s->LootSlots().size(), 1u);  // stage 12 of 30: the coins only
  EXPECT_EQ(s->LootSlots()[0]->getComponentInChildren<furrow::ui::Text>()->text, "30");
  w.frames(2);
  EXPECT_TRUE(activeAt("MenuButton"));
}

// The bar and the profile walk one level curve: whatever the stored values, the tally shows as many
// levels as the profile banks, and ends where the profile's experience ends.
TEST_F(EndScreenTest, TheTallyShowsTheLevelsTheProfileBanks) {
  // `exp`, `required` and `growth` set up the level curve before the run, `coins` is what the run
  // brings at 5 experience apiece, and `levels` is how many levels that must gain.
  struct Case {
    const char* name;
    float exp, required, growth;
    int coins;
    int levels;
  };
  // The second case lands exactly on a boundary: 450 pays for three levels and leaves 0, so a
  // requirement met in full counts as a level. In the third, 4 coins give 20 experience: the
  // requirement of 0 is met at once, the next is 50, and 20 stays below it. In the last the
  // requirement would stay 0 for good, so counting levels until the experience runs short would
  // never end; no level is expected.
  const Case cases[] = {
      {"one level", 90, 100, 50, 30, 1},
      {"three levels", 0, 100, 50, 90, 3},  // 450: 100 + 150 + 200
      {"a stored requirement of 0 that grows", 0, 0, 50, 4, 1},
      {"a requirement that never grows", 0, 0, 0, 4, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The previous case has moved the profile on, so all four values are set anew. They go to the
    // component and not to the store, because the component already exists.
    pa->playerLevel = 1;
    pa->currExp = c.exp;
    pa->nextLevelExp = c.required;
    pa->nextLevelAdd = c.growth;
    player->vitals().harvestPoints = c.coins;
    EndScreenScript* s = open("show");
    // A run without a gained level still has one segment, so waiting for Loops() above 0 works for
    // the last case as well.
    ASSERT_LT(w.framesUntil([&] { return s->Loops() > 0; }, 90), 90);
    EXPECT_EQ(pa->playerLevel, 1 + c.levels);
    EXPECT_EQ(s->Loops() - 1, c.levels) << "segments after the first are levels gained";
    // With the exact 450 both sides are 0; with 4 coins and a growth of 50 both are 20.
    EXPECT_FLOAT_EQ(s->EndExp(), pa->currExp);
    w.framesUntil([&] { return s->LootDone(); }, 45 * 6);
    EXPECT_TRUE(s->LootDone()) << "the bar reaches its end";
    EXPECT_EQ(textAt("Tally/LevelText"), std::to_string(1 + c.levels));
    w.engine.destroy(&s->entity());
    w.frames(1);
  }
}

// The tally's writes (level, experience, requirement, harvest points, collector progress) land as one:
// when one of them cannot be written, none of them are, and another program sees none before the end.
TEST_F(EndScreenTest, TheTallyIsStoredAllOrNothing) {
  // The process id keeps test processes that run side by side out of each other's folder. Whatever
  // an earlier process with the same id left is removed first.
  const std::filesystem::path folder =
      std::filesystem::temp_directory_path() / ("furrow-end-screen-tally-" + std::to_string(::getpid()));
  std::filesystem::remove_all(folder);
  std::filesystem::create_directories(folder);
  const std::filesystem::path file = folder / "prefs.sqlite3";
  // The new file has none of the tally's keys: the profile was seeded into the store that this one
  // replaces. The count can therefore start from 0.
  w.engine.setStore(furrow::KeyValueStore::openFile(file, w.engine.log()));
  // A store that lives in memory would be invisible to the second connection, and the counts below
  // would prove nothing.
  ASSERT_FALSE(w.engine.store().inMemory());
  // A connection of its own sees just what has been committed, as another program would.
  sqlite3* other = nullptr;
  ASSERT_EQ(sqlite3_open(file.c_str(), &other), SQLITE_OK);
  // Counts how many of the five keys are committed. The statement is finalized on each call, so no
  // open read is left to stand in the way of the store's next write.
  const auto storedKeys = [&] {
    sqlite3_stmt* st = nullptr;
    sqlite3_prepare_v2(other,
                       "SELECT count(*) FROM prefs WHERE key IN ('PlayerLevel', 'CurrentExp', 'RequiredExp', "
                       "'HarvestPoints', 'CrownedCollectorProgress')",
                       -1, &st, nullptr);
    sqlite3_step(st);
    const int n = sqlite3_column_int(st, 0);
    sqlite3_finalize(st);
    return n;
  };
  const std::array<const char*, 5> tallyKeys = {"PlayerLevel", "CurrentExp", "RequiredExp", "HarvestPoints",
                                                "CrownedCollectorProgress"};

  // The last of the tally's writes fails, as on a disk that fills up in the middle.
  ASSERT_EQ(
      sqlite3_exec(other,
                   "CREATE TRIGGER full BEFORE INSERT ON prefs WHEN NEW.key = 'CrownedCollectorProgress' "
                   "BEGIN SELECT RAISE(ABORT, 'database or disk is full'); END",
                   nullptr, nullptr, nullptr),
      SQLITE_OK);
  player->vitals().harvestPoints = 30;
  EndScreenScript* s = open("show");
  ASSERT_LT(w.framesUntil([&] { return s->Loops() > 0; }, 90), 90);
  EXPECT_EQ(storedKeys(), 0) << "none of the tally's writes may land without the others";
  // The failed write does not undo the gain in memory: 90 + 150 experience still passes the 100
  // that level 1 asks for.
  EXPECT_EQ(pa->playerLevel, 2) << "the screen still shows the run's tally";
  w.engine.destroy(&s->entity());
  w.frames(1);

  // With room on the disk, all of them land together.
  ASSERT_EQ(sqlite3_exec(other, "DROP TRIGGER full", nullptr, nullptr, nullptr), SQLITE_OK);
  {
    // The block's end is what commits. The tally's own scope, nested in this one, must not do so
    // earlier, hence a count of 0 inside the braces and of 5 just after them.
    furrow::KeyValueStore::Transaction outer(w.engine.store());
    s = open("show");
    ASSERT_LT(w.framesUntil([&] { return s->Loops() > 0; }, 90), 90);
    EXPECT_EQ(storedKeys(), 0) << "a tally inside a wider scope waits for it";
  }
  EXPECT_EQ(storedKeys(), int(tallyKeys.size()));
  for (const char* key : tallyKeys)
    EXPECT_TRUE(w.engine.store().hasKey(key)) << key;
  // 30 coins from the run whose writes failed and 30 from this one: the balance is written whole
  // from the profile, not added to what the file holds.
  EXPECT_EQ(w.engine.store().getInt("HarvestPoints", 0), 60) << "the profile kept the first run's coins";
  sqlite3_close(other);
  // Lets go of the file before its folder is deleted, and leaves the engine a working store for
  // the teardown.
  w.engine.setStore(furrow::KeyValueStore::openInMemory(w.engine.log()));
  std::filesystem::remove_all(folder);
}

// Balances at the top of the int range stay there instead of wrapping to a negative number.
TEST_F(EndScreenTest, BankingSaturatesAtTheLargestBalance) {
  constexpr int kMax = std::numeric_limits<int>::max();
  // In the second case kMax - 10 + 30 would pass the limit by 20 and stops at kMax, while 5 + 30 =
  // 35 shows that the two numbers are capped separately. In the third, kMax - 1 + 1 reaches the
  // limit exactly without passing it.
  const struct {
    int balance, progress, coins;
    int wantBalance, wantProgress;
  } cases[] = {
      {kMax, kMax, 30, kMax, kMax},
      {kMax - 10, 5, 30, kMax, 35},
      {100, kMax - 1, 1, 101, kMax},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.balance);
    // The balance is taken from the profile component and the collector's progress from the store,
    // so each is set where the tally reads it. Level and experience run on from case to case, as
    // they are not checked here.
    pa->harvestPoints = c.balance;
    w.engine.store().setInt("CrownedCollectorProgress", c.progress);
    player->vitals().harvestPoints = c.coins;
    EndScreenScript* s = open("show");
    ASSERT_LT(w.framesUntil([&] { return s->Loops() > 0; }, 90), 90);
    EXPECT_EQ(pa->harvestPoints, c.wantBalance);
    EXPECT_EQ(w.engine.store().getInt("HarvestPoints", 0), c.wantBalance);
    EXPECT_EQ(w.engine.store().getInt("CrownedCollectorProgress", 0), c.wantProgress);
    w.engine.destroy(&s->entity());
    w.frames(1);
  }
}

TEST_F(EndScreenTest, NoCoinsGoStraightToTheLoot) {
  EndScreenScript* s = open("show");
  // Waits for the loot and not for Loops(), since without coins there may be no segment to wait
  // for. 2 s would be too short for a 3 s bar, so passing also shows that none was played.
  w.framesUntil([&] { return s->LootDone(); }, 90);
  EXPECT_TRUE(s->LootDone());
  EXPECT_EQ(pa->playerLevel, 1);
  // The default of -1 tells a balance of 0 that was written from one that was never stored.
  EXPECT_EQ(w.engine.store().getInt("HarvestPoints", -1), 0);
}

TEST_F(EndScreenTest, ReachingTheLastRoomLootsNormalItemsIntoTheOwnedList) {
  level->stage = 30;
  const std::size_t before = db->itemsOwned.size();
  // Loot is drawn by chance and a single run may bring the coins alone, so the largest number of
  // slots over all runs is what gets checked.
  std::size_t most = 0;
  for (int run = 0; run < 8; ++run) {
    EndScreenScript* s = open("show");
    w.framesUntil([&] { return s->LootDone(); }, 45 * 4);
    ASSERT_TRUE(s->LootDone());
    EXPECT_GE(s->LootSlots().size(), 1u);
    EXPECT_LE(s->LootSlots().size(), 7u);
    most = std::max(most, s->LootSlots().size());
    w.engine.destroy(screenEntity.get());
    w.frames(1);
  }
  EXPECT_GT(most, 1u);  // eight runs at chances of 30, 25, ... percent each: items came
  ASSERT_GT(db->itemsOwned.size(), before);
  // New items are appended, so the indexes from `before` on are the ones these runs looted.
  for (std::size_t i = before; i < db->itemsOwned.size(); ++i) EXPECT_EQ(db->itemsOwned[i]->rarity, 0);
}

// Builds its own world instead of using the fixture, because the data folder has to be registered
// before the ItemDatabase is added. The battle is put together by hand in the same way: inactive
// holder, parts, statics.
TEST(EndScreenFiles, LootedItemsAreInTheOwnedFileAtOnce) {
  const std::filesystem::path folder = std::filesystem::temp_directory_path() / ("furrow-end-screen-loot-" + std::to_string(::getpid()));
  std::filesystem::remove_all(folder);
  std::filesystem::create_directories(folder);
  test::ShellWorld w;
  PersistentDataPath dataPath{folder};
  w.engine.setService(&dataPath);
  furrow::Entity* shell = w.engine.createEntity("Shell");
  shell->addComponent<PlayerAttributes>();
  ItemDatabase* db = shell->addComponent<ItemDatabase>();
  furrow::Entity* holder = w.engine.createEntity("Battle");
  holder->setActive(false);
  LevelScript* level = holder->addComponent<LevelScript>();
  LevelScript::ls = level;
  BattleRun::current = level;
  holder->addComponent<PlayerMovement>();
  holder->addComponent<PlayerVitals>();
  holder->addComponent<PlayerAbilities>();
  PlayerScript::player = holder->addComponent<PlayerScript>();
  level->stage = level->maxStage = 30;
  furrow::Entity* canvas = w.engine.createEntity("Canvas");
  canvas->addComponent<furrow::ui::Canvas>();
  canvas->addComponent<furrow::ui::RectTransform>();
  // Runs that reached the boss room until one loots an item.
  for (int run = 0; run < 20 && db->itemsOwned.empty(); ++run) {
    furrow::Entity* e = w.engine.instantiate(*w.engine.templates().get("Run/EndScreen"), canvas);
    e->getComponent<furrow::Animator>()->setTrigger("show");
    EndScreenScript* s = e->getComponent<EndScreenScript>();
    w.framesUntil([&] { return s->LootDone(); }, 45 * 4);
    w.engine.destroy(e);
    w.frames(1);
  }
  ASSERT_FALSE(db->itemsOwned.empty());
  // Read while the world is still running and with no save asked for, so the file must have been
  // written as the item was looted.
  const ItemList saved = Serializer::Load(folder / "InventoryOwnedFile.txt", w.engine.log());
  ASSERT_EQ(saved.size(), db->itemsOwned.size());
  EXPECT_EQ(saved.back()->name, db->itemsOwned.back()->name);
  // There is no fixture destructor to clear the statics here.
  LevelScript::ls = nullptr;
  BattleRun::current = nullptr;
  PlayerScript::player = nullptr;
  std::filesystem::remove_all(folder);
}

TEST_F(EndScreenTest, TheOfferCountsDownAndClosesIntoTheTally) {
  EndScreenScript* s = open("lose");
  // 120 frames, about 2.7 s, after the opening one: far enough for the count to have moved, with
  // the offer still up.
  w.frames(45 * 2 + 30);
  EXPECT_EQ(textAt("Revive/Ring/Count"), "3");
  EXPECT_TRUE(activeAt("Revive"));
  w.framesUntil([&] { return s->Loops() > 0; }, 45 * 6);
  EXPECT_GT(s->Loops(), 0);
  EXPECT_FALSE(activeAt("Revive"));
  // The panel is hidden by now, but find() reaches inactive entities too, so its last count can
  // still be read.
  EXPECT_EQ(textAt("Revive/Ring/Count"), "0");
}

// "No thanks" goes to the tally long before the countdown would: with the press, the tally starts while
// the ring still counts; without it, the offer is still up at the same moment.
TEST_F(EndScreenTest, DecliningLeadsToTheTallyToo) {
  // The second pass is the control: the same frames without the press must leave the offer
  // standing, or the first pass would prove nothing about the button.
  for (const bool press : {true, false}) {
    SCOPED_TRACE(press ? "No thanks pressed" : "left alone");
    EndScreenScript* s = open("lose");
    w.frames(30);
    ASSERT_TRUE(activeAt("Revive"));
    ASSERT_EQ(s->Loops(), 0);
    if (press) {
      furrow::Entity* no = screenEntity->transform().find("Revive/NoThanks");
      ASSERT_NE(no, nullptr);
      // Goes through the button instead of calling the script, so the template's wiring is tested
      // as well.
      no->getComponent<furrow::ui::Button>()->press();
    }
    w.frames(30);  // 1.3 s after the offer opened: the countdown has 3 s to go
    EXPECT_EQ(s->Loops() > 0, press);
    EXPECT_EQ(activeAt("Revive"), !press);
    EXPECT_NE(textAt("Revive/Ring/Count"), "0") << "the countdown did not run out";
    w.engine.destroy(&s->entity());
    w.frames(1);
  }
}

TEST_F(EndScreenTest, RevivesChargeTheirPriceOrWarn) {
  struct Case {
    const char* name;
    int crystals, harvestPoints;
    // A pointer to the member function that takes the payment, so one loop body serves all three
    // kinds of revive.
    void (EndScreenScript::*use)();
    bool revives;
    const char* warning;
    int crystalsAfter, harvestPointsAfter;
  };
  // A revive costs 30 crystals (45 - 30 = 15) or 1000 harvest points (1500 - 1000 = 500). The
  // refused cases are one short of the price, at 29 and 999, and must keep what they had.
  const Case cases[] = {
      {"crystals", 45, 0, &EndScreenScript::CrystalsUsed, true, "", 15, 0},
      {"too few crystals", 29, 0, &EndScreenScript::CrystalsUsed, false, "Not enough Crystals!", 29, 0},
      {"harvest points", 0, 1500, &EndScreenScript::HarvestPointsUsed, true, "", 0, 500},
      {"too few harvest points", 0, 999, &EndScreenScript::HarvestPointsUsed, false,
       "Not enough Harvest Points!", 0, 999},
      {"video", 0, 0, &EndScreenScript::AdIsUsed, true, "", 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    pa->crystals = c.crystals;
    pa->harvestPoints = c.harvestPoints;
    // An earlier case may have left the farmhand revived at full health, so both values go back to
    // those of a lost run.
    player->vitals().revived = false;
    player->vitals().healthPoints = 0;
    EndScreenScript* s = open("lose");
    w.frames(20);
    (s->*c.use)();
    EXPECT_EQ(player->vitals().revived, c.revives);
    EXPECT_EQ(pa->crystals, c.crystalsAfter);
    EXPECT_EQ(pa->harvestPoints, c.harvestPointsAfter);
    if (c.revives) {
      EXPECT_EQ(player->vitals().healthPoints, 150);
      EXPECT_TRUE(player->vitals().invulnerable);
      // Checked before another frame runs, while the 2 s are still whole.
      EXPECT_FLOAT_EQ(player->vitals().invulnerableTimer, 2.f);
      EXPECT_FLOAT_EQ(w.engine.time().timeScale(), 1.f);
      w.frames(30);
      EXPECT_FALSE(screenEntity) << "the screen leaves after a revive";
    } else {
      EXPECT_EQ(textAt("Revive/Warning"), c.warning);
      // A refused revive leaves the offer open, so it has to be removed by hand before the next
      // case.
      w.engine.destroy(screenEntity.get());
      w.frames(1);
    }
  }
  // Counted over all five cases: the video revive showed its one video, and paying with crystals
  // or harvest points showed none.
  EXPECT_EQ(video.shown().size(), 1u);
}

TEST_F(EndScreenTest, ARevivePlayersCannotPayForLooksIt) {
  struct Case {
    const char* name;
    int crystals, harvestPoints;  // the chapter 1 harvest-point revive costs 1000
    bool crystalsShort, harvestPointsShort;
  };
  const Case cases[] = {
      {"both short", 29, 999, true, true},
      {"both just enough", 30, 1000, false, false},
      {"crystals only", 500, 0, false, true},
      {"harvest points only", 0, 20000, true, false},
  };
  const furrow::Color dim{0.45f, 0.45f, 0.45f, 0.85f};
  // An exact comparison: it holds while the screen tints with these very numbers and multiplies
  // them in the same way.
  auto dimmed = [&](const furrow::ui::Graphic* g) { return g->drawColor() == g->color * dim; };
  for (const Case& c : cases) {
    // Set once for all three panels. That is enough because just the refused revives are used
    // below, and those charge nothing.
    pa->crystals = c.crystals;
    pa->harvestPoints = c.harvestPoints;
    for (int wanted = 0; wanted < 3; ++wanted) {
      SCOPED_TRACE(std::string(c.name) + ", panel " + std::to_string(wanted));
      EndScreenScript* s = nullptr;
      // The panel is picked by chance, so the offer is reopened until the wanted one comes up. If
      // the three are equally likely, 40 tries miss it about once in ten million.
      for (int tries = 0; tries < 40 && !(s && s->RevivePanel() == wanted); ++tries) {
        if (s) {
          w.engine.destroy(screenEntity.get());
          w.frames(1);
        }
        s = open("lose");
      }
      ASSERT_EQ(s->RevivePanel(), wanted);
      w.frames(20);  // the offer is up
      const std::string panel = "Revive/ReviveOption" + std::to_string(wanted) + "/";
      struct Revive {
        const char* button;
        const char* price;
        bool isShort;
        const char* warning;
        void (EndScreenScript::*use)();
      };
      std::vector<Revive> revives = {{"CrystalsRevive", "CrystalValue", c.crystalsShort, "Not enough Crystals!",
                                      &EndScreenScript::CrystalsUsed}};
      // The crystal revive is looked for on all three panels, the harvest-point one on panel 1
      // alone.
      if (wanted == 1)
        revives.push_back({"HarvestPointsRevive", "HarvestPointsValue", c.harvestPointsShort,
                           "Not enough Harvest Points!", &EndScreenScript::HarvestPointsUsed});
      for (const Revive& r : revives) {
        SCOPED_TRACE(r.button);
        furrow::Entity* b = screenEntity->transform().find(panel + r.button);
        ASSERT_TRUE(b && b->activeInHierarchy());
        const auto* price = b->transform().find(r.price)->getComponent<furrow::ui::Text>();
        const auto* caption = b->transform().find("Label")->getComponent<furrow::ui::Text>();
        // Compared with `isShort` instead of just expected to be true, so a revive that can be
        // paid for must also not look dimmed.
        EXPECT_EQ(dimmed(b->getComponent<furrow::ui::Image>()), r.isShort);
        EXPECT_EQ(dimmed(caption), r.isShort);
        EXPECT_EQ(price->color.r > 0.9f && price->color.g < 0.5f && price->color.b < 0.5f, r.isShort)
            << "the price is red exactly when it cannot be paid";
        EXPECT_TRUE(b->getComponent<furrow::ui::Button>()->interactable) << "a tap still tells what is missing";
      }
      // Tapping a revive that cannot be paid for still warns and charges nothing.
      for (const Revive& r : revives) {
        // A revive that can be paid for is left alone: using it would charge the profile and close
        // the screen that the remaining checks read.
        if (!r.isShort) continue;
        (s->*r.use)();
        EXPECT_EQ(textAt("Revive/Warning"), r.warning);
        EXPECT_FALSE(player->vitals().revived);
        EXPECT_EQ(pa->crystals, c.crystals);
        EXPECT_EQ(pa->harvestPoints, c.harvestPoints);
      }
      w.engine.destroy(screenEntity.get());
      w.frames(1);
    }
  }
}

// Screen rectangles in pixels: left, bottom, right, top.
struct Box {
  float l, b, r, t;
  // Shared edges count as inside.
  bool contains(const Box& o) const { return o.l >= l && o.r <= r && o.b >= b && o.t <= t; }
  // Looks at the vertical direction alone: one box must lie wholly above or below the other with
  // at least `gap` between them. With o.t = 460 and a gap of 40, b = 500 passes and b = 499 does
  // not. Boxes side by side at the same height are not clear.
  bool clearOf(const Box& o, float gap) const { return b >= o.t + gap || t + gap <= o.b; }
};
std::ostream& operator<<(std::ostream& os, const Box& x) {
  return os << "[" << x.l << ", " << x.b << " .. " << x.r << ", " << x.t << "]";
}
// Corner 0 is the bottom left and corner 2 the top right, which describes the whole rectangle as
// long as it is not rotated.
Box boxOf(const furrow::Entity* e) {
  const auto c = e->getComponent<furrow::ui::RectTransform>()->worldCorners();
  return {c[0].x, c[0].y, c[2].x, c[2].y};
}

TEST_F(EndScreenTest, AnOpaqueBackingHoldsTheTitleTallyAndEveryLootSlot) {
  level->stage = 30;  // the boss room: bonus items, so the loot may take a second row
  for (auto [width, height] : {std::pair{720, 1280}, std::pair{1080, 2340}}) {
    SCOPED_TRACE(std::to_string(width) + " x " + std::to_string(height));
    furrow::Screen screen(width, height);
    w.engine.setService(&screen);
    // Lays the canvas out for the new screen at once, so the end screens opened below get their
    // places from this size and not the previous one.
    canvas->getComponent<furrow::ui::Canvas>()->layout();
    // Runs until one loots into the second row of slots.
    EndScreenScript* s = nullptr;
    // Four slots fill a row, so a fifth is the first in the second row. Chance decides when that
    // happens, hence the high limit.
    for (int run = 0; run < 400 && !(s && s->LootSlots().size() > 4); ++run) {
      if (s) {
        w.engine.destroy(screenEntity.get());
        w.frames(1);
      }
      s = open("show");
      w.framesUntil([&] { return s->LootDone(); }, 45 * 4);
    }
    ASSERT_GT(s->LootSlots().size(), 4u);
    const furrow::Entity* backing = screenEntity->transform().find("Backing");
    ASSERT_NE(backing, nullptr);
    ASSERT_TRUE(backing->activeInHierarchy());
    EXPECT_FLOAT_EQ(backing->getComponent<furrow::ui::Image>()->color.a, 1.f) << "nothing shows through it";
    const Box back = boxOf(backing);
    const Box title = boxOf(screenEntity->transform().find("Header/ChapterText"));
    // Gaps are given in canvas units and boxes in pixels: at a factor of 1.5, a gap of 40 units
    // would be 60 pixels.
    const float unit = canvas->getComponent<furrow::ui::Canvas>()->scaleFactor();  // pixels per canvas unit
    for (const char* path : {"Header/ChapterText", "Header/StageText", "Tally/LevelLabel", "Tally/LevelText",
                             "Tally/ExpBackground", "Tally/Balances", "LootArea/LootTitle"})
      EXPECT_TRUE(back.contains(boxOf(screenEntity->transform().find(path)))) << path << " " << back;
    for (const furrow::EntityRef& slot : s->LootSlots()) {
      EXPECT_TRUE(back.contains(boxOf(slot.get()))) << "slot " << boxOf(slot.get());
      EXPECT_TRUE(back.contains(boxOf(slot->transform().find("Label")))) << "its label";
    }
    for (const char* path : {"Tally/LevelLabel", "Tally/LevelText", "Tally/ExpBackground"})
      EXPECT_TRUE(title.clearOf(boxOf(screenEntity->transform().find(path)), 40.f * unit))
          << "the chapter title keeps clear of the level bar: " << path;
    // The battle's coin counter and experience bar hang 254 canvas units from the top of the screen.
    EXPECT_LE(title.t, float(height) - 280.f * unit) << "the title keeps clear of the battle's bars too";
    w.engine.destroy(screenEntity.get());
    w.frames(1);

    // The revive offer sits on the backing too, under the header.
    EndScreenScript* offer = open("lose");
    w.frames(20);
    // The panel is picked by chance, so its path is built from the one that came up.
    const std::string option = "Revive/ReviveOption" + std::to_string(offer->RevivePanel());
    const Box stage = boxOf(screenEntity->transform().find("Header/StageText"));
    // The bare names are wrapped in std::string because the elements of a braced list in a
    // range-for must all have one type.
    for (const std::string& path : {std::string("Revive/ReviveTitle"), std::string("Revive/Ring"),
                                    option + "/CrystalsRevive", option + "/CrystalsRevive/CrystalValue",
                                    std::string("Revive/Warning"), std::string("Revive/NoThanks")}) {
      const Box box = boxOf(screenEntity->transform().find(path));
      EXPECT_TRUE(back.contains(box)) << path << " " << box;
      EXPECT_TRUE(stage.clearOf(box, 0.f)) << path << " overlaps the stage reached";
    }
    w.engine.destroy(screenEntity.get());
    w.frames(1);
  }
  // The engine was given a pointer to a Screen that lived inside the loop, so the service is
  // withdrawn before anything else can ask for it.
  w.engine.setService<furrow::Screen>(nullptr);
}

TEST_F(EndScreenTest, TheCountdownLeavesARevivedPlayersScreenAlone) {
  // Exactly the price, so the revive goes through and leaves 0 crystals.
  pa->crystals = 30;
  EndScreenScript* s = open("lose");
  w.frames(20);
  s->CrystalsUsed();
  // 7 s outlasts the countdown, which the offer test sees at 3 after 2.7 s. A count still running
  // after the revive would have had time to bring up the tally or stop the game again.
  w.frames(45 * 7);
  EXPECT_FALSE(screenEntity);
  EXPECT_FLOAT_EQ(w.engine.time().timeScale(), 1.f);
}

}  // namespace
