// The talent tree on the menu's talent page: which talents are buyable, the shared price, the
// effects on the profile and on the next run, and what a menu reload shows.

#include <gtest/gtest.h>

#include <cmath>

#include "progression/ability_button_script.h"
#include "progression/ability_tracker.h"
#include "progression/open_level.h"
#include "progression_world.h"
#include "shell/player_attributes.h"

namespace {

// Buys talents through the menu's own info panel and checks the shared price, the unlocking of
// followers, the profile values and the store. A purchase takes two steps: ShowInfo selects a
// talent, then the panel's single upgrade button acts on whichever was selected last. Starting
// points and unlocked talents must be in the store before launch, because the menu loads them from
// there. Tests that need several starting states build a separate world for each.
const std::string kTree = "Canvas/Pages/Panel/Talents/List/Content/TalentTree";

class TalentTest : public ::testing::Test {
 protected:
  void launchWith(int harvestPoints) {
    w.store().setInt("HarvestPoints", harvestPoints);
    w.launch();
  }
  AbilityButtonScript& talent(int key) { return *w.get<AbilityButtonScript>(kTree + "/Nodes/Talent" + std::to_string(key)); }
  AbilityTracker& tracker() { return *w.get<AbilityTracker>(kTree); }
  /// Opens the talent's info and presses the upgrade button.
  void buy(int key) {
    // Skipping this step would make the button act on the talent shown before. Nothing is checked
    // here, so a refused purchase simply returns and the test looks at the outcome.
    talent(key).ShowInfo();
    press(w, "UpgradeButton");
  }
  /// A part of the info panel (found whether the panel shows or not).
  static furrow::Entity* info(test::ProgressionWorld& world, const std::string& path) {
    furrow::Entity* panel = world.find(kTree)->transform().find("InfoLayer/Info");
    return path.empty() ? panel : panel->transform().find(path);
  }
  /// Presses a button of the info panel as a click would (nothing when it is not interactable).
  static void press(test::ProgressionWorld& world, const std::string& path) {
    // The frame lets the menu react to the press before the caller reads labels or values. The
    // world is a parameter so that tests with their own worlds can use this too.
    info(world, path)->getComponent<furrow::ui::Button>()->press();
    world.frames(1);
  }
  std::string label(const std::string& path) { return info(w, path)->getComponent<furrow::ui::Text>()->text; }
  std::string price() { return label("UpgradeButton/Cost"); }
  std::string upgradeLabel() { return label("UpgradeButton/Label"); }
  PlayerAttributes& pa() { return *PlayerAttributes::pa; }

  test::ProgressionWorld w;
};

TEST_F(TalentTest, AFreshProfileOffersTheRootAndItsFollowersAtFiveHundred) {
  launchWith(0);
  EXPECT_EQ(price(), "x500");
  for (int key : {0, 1, 2, 3}) EXPECT_TRUE(talent(key).unlocked) << key;
  for (int key : {4, 10, 20, 37}) EXPECT_FALSE(talent(key).unlocked) << key;
  EXPECT_FALSE(info(w, "")->activeSelf()) << "the info starts hidden";
  // The info opens for a locked talent as well; only the button's label and its interactable state
  // show that it cannot be bought.
  talent(4).ShowInfo();
  EXPECT_EQ(upgradeLabel(), "Locked");
  EXPECT_FALSE(info(w, "UpgradeButton")->getComponent<furrow::ui::Button>()->interactable);
  talent(1).ShowInfo();
  EXPECT_EQ(upgradeLabel(), "Upgrade");
  EXPECT_TRUE(info(w, "UpgradeButton")->getComponent<furrow::ui::Button>()->interactable);
  EXPECT_EQ(label("Description"), "Increase Base Power by 10%");
}

TEST_F(TalentTest, EachPurchaseCostsFiveHundredMoreWhicheverTalentIsBought) {
  launchWith(3200);
  buy(0);
  buy(2);
  buy(3);
  // The prices paid are 500, 1000 and 1500, 3000 in all, which leaves 200 and makes the next price
  // 2000.
  EXPECT_EQ(pa().harvestPoints, 3200 - 500 - 1000 - 1500);
  EXPECT_EQ(w.store().getInt("HarvestPoints", -1), 200);
  EXPECT_EQ(w.text("Canvas/ResourceBar/HarvestPoints/Count"), "200");
  EXPECT_EQ(price(), "x2000");
  EXPECT_EQ(w.store().getInt("UpgradeCost", -1), 2000);
  for (int key : {0, 2, 3}) EXPECT_EQ(w.store().getInt("Purchased" + std::to_string(key), 0), 1) << key;
  EXPECT_EQ(upgradeLabel(), "Upgraded");
  // The followers of the bought talents are buyable now, and stored as such.
  for (int key : {5, 6}) {
    EXPECT_TRUE(talent(key).unlocked) << key;
    EXPECT_EQ(w.store().getInt("Unlocked" + std::to_string(key), 0), 1) << key;
  }
  EXPECT_FALSE(talent(4).unlocked) << "talent 1 was not bought";
}

TEST_F(TalentTest, TooFewHarvestPointsWarnAndChangeNothing) {
  // One point below the first price, so the purchase must be refused.
  launchWith(499);
  buy(0);
  EXPECT_EQ(pa().harvestPoints, 499);
  EXPECT_EQ(pa().upgradeCost, 500);
  EXPECT_FALSE(talent(0).purchased);
  // Checks that the key is absent altogether, since a stored 0 would also mean that the refused
  // purchase had written something.
  EXPECT_FALSE(w.store().hasKey("Purchased0"));
  EXPECT_FLOAT_EQ(pa().powerUpMultiplier, 1.f);
  EXPECT_EQ(w.find("FrontFrontCanvas/WarningHolder")->transform().children().size(), 1u);
}

TEST_F(TalentTest, AfterARunTheMenuShowsTheTalentBoughtAndItsFollowersBuyable) {
  launchWith(1000);
  buy(1);
  // Going to the battle scene and back rebuilds the menu, so what it shows next cannot come from
  // the old components. The talents are looked up again afterwards for the same reason.
  w.engine.loadScene(2);
  w.frames(5);
  w.engine.loadScene(1);
  w.frames(5);
  ASSERT_EQ(w.engine.currentSceneIndex(), 1);
  EXPECT_TRUE(talent(1).purchased);
  EXPECT_TRUE(talent(4).unlocked);
  EXPECT_FALSE(talent(5).unlocked);
  EXPECT_EQ(price(), "x1000");
}

TEST_F(TalentTest, EitherOfTwoTalentsLeadingToOneFollowerUnlocksIt) {
  // Talents 7 and 9 both lead to talent 11.
  for (int bought : {7, 9}) {
    SCOPED_TRACE(bought);
    test::ProgressionWorld world;
    world.store().setInt("HarvestPoints", 500);
    // Marks the talent as unlocked directly, so the talents leading to it need not be bought and
    // 500 points cover the single purchase.
    world.store().setInt("Unlocked" + std::to_string(bought), 1);
    world.launch();
    auto* follower = world.get<AbilityButtonScript>(kTree + "/Nodes/Talent11");
    ASSERT_FALSE(follower->unlocked);
    world.get<AbilityButtonScript>(kTree + "/Nodes/Talent" + std::to_string(bought))->ShowInfo();
    press(world, "UpgradeButton");
    EXPECT_TRUE(follower->unlocked);
  }
}

// The pointer to member lets one loop read a different profile field for each talent; before is
// the value a store without that key yields.
struct Kind {
  int key;
  const char* storeKey;
  float PlayerAttributes::*value;
  float before, after;
};

TEST_F(TalentTest, EachKindRaisesItsProfileValueOnceAndStoresIt) {
  // Not every kind grows by 0.1: the critical rate goes from 0.2 to 0.22, a tenth of itself, and
  // the damage reduction gains a whole 3. Attack speed starts at 0, so its bonus has to be added;
  // multiplying would leave it at 0.
  const Kind kinds[] = {
      {1, "PowerUp", &PlayerAttributes::powerUpMultiplier, 1.f, 1.1f},
      {2, "HealthUp", &PlayerAttributes::healthUpMultiplier, 1.f, 1.1f},
      {3, "AttackSpd", &PlayerAttributes::attackSpeedMultiplier, 0.f, 0.1f},
      {4, "CriticalDmg", &PlayerAttributes::criticalDamageMultiplier, 1.5f, 1.6f},
      {5, "HealthGainUp", &PlayerAttributes::healthGainUpMultiplier, 1.f, 1.1f},
      {6, "ProjectileSpd", &PlayerAttributes::projectileSpeedMultiplier, 1.f, 1.1f},
      {7, "CriticalRate", &PlayerAttributes::criticalRateMultiplier, 0.2f, 0.22f},
      {8, "DamageTakenDown", &PlayerAttributes::damageTakenDownMultiplier, 0.f, 3.f},
      {9, "PetPowerUp", &PlayerAttributes::petPowerUpMultiplier, 1.f, 1.1f},
  };
  for (const Kind& k : kinds) {
    SCOPED_TRACE(k.storeKey);
    test::ProgressionWorld world;
    // Enough for a second purchase at 1000, so when 4500 remain it is the purchased state that
    // stopped the second press, not a lack of points.
    world.store().setInt("HarvestPoints", 5000);
    world.store().setInt("Unlocked" + std::to_string(k.key), 1);
    world.launch();
    PlayerAttributes& profile = *PlayerAttributes::pa;
    EXPECT_FLOAT_EQ(profile.*k.value, k.before);
    world.get<AbilityButtonScript>(kTree + "/Nodes/Talent" + std::to_string(k.key))->ShowInfo();
    press(world, "UpgradeButton");
    press(world, "UpgradeButton");  // bought already: no second effect
    EXPECT_NEAR(profile.*k.value, k.after, 1e-5f);
    // The fallback of -1 makes a key that was never written fail the comparison.
    EXPECT_NEAR(world.store().getFloat(k.storeKey, -1.f), k.after, 1e-5f);
    EXPECT_EQ(profile.harvestPoints, 4500);
  }
}

TEST_F(TalentTest, TheCoinTalentSetsTheFlag) {
  w.store().setInt("HarvestPoints", 500);
  w.store().setInt("Unlocked20", 1);
  w.launch();
  EXPECT_EQ(talent(20).Description(), "Increase Coin Gain");
  buy(20);
  EXPECT_TRUE(pa().coinUp);
  EXPECT_EQ(w.store().getInt("CoinUp", 0), 1);
}

TEST_F(TalentTest, PowerAndHealthTalentsGrowTheNextRunsLoadout) {
  // Exactly the price of both talents: 500 for the first and 1000 for the second.
  w.store().setInt("HarvestPoints", 1500);
  w.launch();
  buy(1);  // power +10%
  buy(2);  // health +10%
  w.get<OpenLevel>("Canvas/Pages/Panel/MainPage/PlayButton")->OnClick();
  // The loadout is computed during the click, so no frame is needed first. With nothing equipped
  // the bases of 50 and 150 become 55 and 165, and rounding removes the small error of 1.1f.
  EXPECT_EQ(pa().power, int(std::nearbyint(1.1f * 50.f)));
  EXPECT_EQ(pa().health, int(std::nearbyint(1.1f * 150.f)));
}

}  // namespace
