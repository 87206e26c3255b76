// The battle pass: kills banked into levels when the menu loads (once, also across a killed game),
// and the rewards of both tracks, each collectable once.

#include <gtest/gtest.h>

#include <filesystem>

#include "platform/ui/button.h"
#include "progression/battle_pass_get_reward.h"
#include "progression/battle_pass_kill_counter.h"
#include "progression/energy_refill.h"
#include "progression_world.h"
#include "shell/player_attributes.h"

namespace {

// Checks that a run's kills turn into pass levels when the menu loads, and that each reward of a
// reached level can be collected a single time. The run's count lives in a static, the banked
// kills and level in the store, and loading the menu moves the one into the other. Tests therefore
// set both before a launch or scene load and read the store, the labels and the reward buttons
// after it.
const std::string kPage = "Canvas/Pages/Panel/BattlePass/Content/Pass";
const std::string kMenuBar = "Canvas/Pages/Panel/MainPage/PassBar";

class BattlePassTest : public ::testing::Test {
 protected:
  // The static count outlives a world, so kills left over from one test would be banked by the
  // next one's launch.
  void SetUp() override { BattlePassKillCounter::monstersKilled = 0; }
  void TearDown() override { BattlePassKillCounter::monstersKilled = 0; }
  static furrow::Entity* reward(test::ProgressionWorld& w, int level, const char* track) {
    return w.find(kPage + "/Levels/Level" + std::to_string(level) + "/" + track);
  }
  static bool collectable(test::ProgressionWorld& w, int level, const char* track) {
    return reward(w, level, track)->getComponent<furrow::ui::Button>()->interactable;
  }
  // The tick is a child that exists only once the reward has been collected, so finding it is the
  // whole test.
  static bool ticked(test::ProgressionWorld& w, int level, const char* track) {
    return reward(w, level, track)->transform().find("Tick") != nullptr;
  }
  // Presses the button directly, without a tap on the screen, so the page need not be in view.
  static void collect(test::ProgressionWorld& w, int level, const char* track) {
    reward(w, level, track)->getComponent<furrow::ui::Button>()->press();
    w.frames(1);
  }
};

// Holds the stored kills and level and the run's kills before the menu loads, then the kills,
// level and label expected afterwards.
struct Bank {
  const char* what;
  int storedKills, storedLevel, runKills;
  int kills, level;
  const char* killMore;
};

TEST_F(BattlePassTest, TheMenuBanksTheRunsKillsOneLevelAHundredUpToFifteen) {
  // 80 + 30 passes 100, so level 3 becomes 4 and the count returns to 0, not 10. At level 15 there
  // is no further level: 70 + 40 stays 110, and the label shows 100 - 110 as -10.
  const Bank cases[] = {
      {"80 and 30: a level, the extra kills dropped", 80, 3, 30, 0, 4, "Kill 100 More"},
      {"250 in one run: still one level", 0, 0, 250, 0, 1, "Kill 100 More"},
      {"at level 15 the kills add up", 70, 15, 40, 110, 15, "Kill -10 More"},
      {"below a hundred", 20, 2, 30, 50, 2, "Kill 50 More"},
  };
  for (const Bank& c : cases) {
    SCOPED_TRACE(c.what);
    test::ProgressionWorld w;
    w.store().setInt("MonstersKilled", c.storedKills);
    w.store().setInt("BattlePassLevel", c.storedLevel);
    BattlePassKillCounter::monstersKilled = c.runKills;
    w.launch();
    EXPECT_EQ(w.store().getInt("MonstersKilled", -1), c.kills);
    EXPECT_EQ(w.store().getInt("BattlePassLevel", -1), c.level);
    EXPECT_EQ(w.text(kPage + "/Header/KillMore"), c.killMore);
    for (const std::string& label : {kPage + "/Header/Badge/Number", kMenuBar + "/Medal/Number"})
      EXPECT_EQ(w.text(label), std::to_string(c.level)) << label;
    for (const std::string& bar : {kPage + "/Header/Track", kMenuBar + "/Track"}) {
      auto* b = w.get<MainMenuBarScript>(bar);
      // The bar is capped although the count is not: 110 kills show as a full bar, not as 1.1.
      EXPECT_FLOAT_EQ(b->currentValue / b->maxValue, std::min(c.kills, 100) / 100.f) << bar;
    }
  }
}

TEST_F(BattlePassTest, PassLevelsComeFromKillsBankedAcrossRuns) {
  test::ProgressionWorld w;
  w.launch();
  for (int run : {60, 60, 30}) {
    BattlePassKillCounter::monstersKilled = run;
    w.engine.loadScene(1);
    w.frames(3);
  }
  EXPECT_EQ(w.store().getInt("BattlePassLevel", -1), 1) << "60 + 60 reach a level, the 20 over are dropped";
  EXPECT_EQ(w.store().getInt("MonstersKilled", -1), 30);
  // The static count is not set again before this load, so 30 only stays 30 if the banking cleared
  // it; otherwise the store would show 60.
  w.engine.loadScene(1);  // the menu again without a run in between: nothing more
  w.frames(3);
  EXPECT_EQ(w.store().getInt("MonstersKilled", -1), 30);
}

TEST_F(BattlePassTest, ARunsKillsAreBankedOnceWhenTheGameIsKilledAfterTheRun) {
  // The process number keeps test runs on the same machine apart, and a folder left by an earlier
  // process with that number is removed first.
  const auto dir = std::filesystem::temp_directory_path() / ("furrow-pass-" + std::to_string(::getpid()));
  std::filesystem::remove_all(dir);
  std::filesystem::create_directories(dir);
  const auto file = dir / "prefs.sqlite3";
  // Each session builds a whole world on the same file and destroys it at the end, so only what
  // reached the file carries over, as between two launches of the game.
  auto session = [&](auto&& body) {
    test::ProgressionWorld w;
    w.engine.setStore(furrow::KeyValueStore::openFile(file, w.engine.log()));
    body(w);
  };
  session([](test::ProgressionWorld& w) {
    w.store().setInt("FirstTime", 1);
    w.store().setInt("MonstersKilled", 50);
    // The end of a run holds its 30 kills; the game is killed before the menu loads.
    BattlePassKillCounter::monstersKilled = 30;
    BattlePassKillCounter::HoldRunKills(w.store());
  });
  // With the static cleared, the 30 kills can only come from what HoldRunKills stored, giving 50 +
  // 30 = 80.
  BattlePassKillCounter::monstersKilled = 0;  // a new process
  session([](test::ProgressionWorld& w) {
    w.launch();
    EXPECT_EQ(w.store().getInt("MonstersKilled", -1), 80) << "the held kills are banked";
  });
  BattlePassKillCounter::monstersKilled = 0;  // killed after the menu load, launched again
  // The first launch has to use up the held kills as it banks them; if they stayed in the store,
  // this one would reach 110.
  session([](test::ProgressionWorld& w) {
    w.launch();
    EXPECT_EQ(w.store().getInt("MonstersKilled", -1), 80) << "and only once";
  });
  std::filesystem::remove_all(dir);
}

TEST_F(BattlePassTest, BothRewardsOfEveryLevelReachedAreCollectableOnce) {
  test::ProgressionWorld w;
  w.store().setInt("BattlePassLevel", 4);
  w.store().setInt("Crystals", 100);
  w.store().setInt("HarvestPoints", 1000);
  w.storeEnergy(50, 0);
  w.launch();
  for (int level = 1; level <= 4; ++level)
    for (const char* track : {"Normal", "Paid"}) EXPECT_TRUE(collectable(w, level, track)) << level << track;
  EXPECT_FALSE(collectable(w, 5, "Normal"));
  EXPECT_FALSE(collectable(w, 5, "Paid"));

  // Level 4's second-track reward: 50 crystals.
  collect(w, 4, "Paid");
  EXPECT_EQ(PlayerAttributes::pa->crystals, 150);
  EXPECT_EQ(w.store().getInt("Crystals", -1), 150);
  EXPECT_EQ(w.text("Canvas/ResourceBar/Crystals/Count"), "150");
  EXPECT_EQ(w.store().getInt("PaidRewardCollected4", 0), 1);
  EXPECT_FALSE(collectable(w, 4, "Paid"));
  EXPECT_TRUE(ticked(w, 4, "Paid"));
  // Collecting again (a stray call) grants nothing.
  reward(w, 4, "Paid")->getComponent<BattlePassGetReward>()->OnClick();
  // OnClick is called on the script itself, past the disabled button, so the script has to refuse
  // on its own and not rely on the button.
  EXPECT_EQ(PlayerAttributes::pa->crystals, 150);

  // Level 1's normal reward: 250 harvest points; level 3's: 10 energy, past the maximum.
  collect(w, 1, "Normal");
  EXPECT_EQ(PlayerAttributes::pa->harvestPoints, 1250);
  EXPECT_EQ(w.text("Canvas/ResourceBar/HarvestPoints/Count"), "1250");
  collect(w, 3, "Normal");
  // The reward is added in full to an energy of 50 that is already at its maximum, so the counter
  // reads 60/50.
  EXPECT_EQ(EnergyRefill::instance->energy, 60);
  EXPECT_EQ(w.text("Canvas/ResourceBar/Energy/Count"), "60/50");
  EXPECT_TRUE(collectable(w, 1, "Paid")) << "the other track stays collectable";

  // The next menu load shows them collected, one tick each.
  w.engine.loadScene(1);
  w.frames(3);
  for (auto [level, track] : {std::pair{4, "Paid"}, {1, "Normal"}, {3, "Normal"}}) {
    EXPECT_FALSE(collectable(w, level, track)) << level << track;
    EXPECT_TRUE(ticked(w, level, track)) << level << track;
    // The load rebuilds the tick from the stored flag and must add just one; a second would make
    // four children.
    EXPECT_EQ(reward(w, level, track)->transform().children().size(), 3u) << "icon, label and one tick";
  }
  EXPECT_TRUE(collectable(w, 4, "Normal"));
}

TEST_F(BattlePassTest, TheFifteenthLevelsRewardsAreCollectedOnceToo) {
  test::ProgressionWorld w;
  // 15 is the highest level, the place where a range ending one short would leave a reward
  // collectable again after the reload.
  w.store().setInt("BattlePassLevel", 15);
  w.launch();
  collect(w, 15, "Normal");
  collect(w, 15, "Paid");
  w.engine.loadScene(1);
  w.frames(3);
  EXPECT_FALSE(collectable(w, 15, "Normal"));
  EXPECT_FALSE(collectable(w, 15, "Paid"));
}

}  // namespace
