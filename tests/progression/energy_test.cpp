// Energy on the menu: the catch-up when the menu loads, the refill while it is open, the clock set
// back, the two offers of the energy pop-up, and entering a chapter with the play button.

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "companions/pet_follow.h"
#include "equipment/item_database.h"
#include "platform/anim/animator.h"
#include "player/player_abilities.h"
#include "player/player_movement.h"
#include "player/player_script.h"
#include "player/player_vitals.h"
#include "progression/energy_refill.h"
#include "progression/open_level.h"
#include "progression/purchase_energy.h"
#include "progression_world.h"
#include "shell/player_attributes.h"

namespace {

// Launches the real menu against a clock the test moves and checks how energy is regained, spent
// and bought. Most tests put an energy value and the moment of its last point in the store,
// launch, advance the clock and run a frame so the bar can react. Results are read from the
// component, the labels and the store together, because the three must agree. Tests that go
// through a table build a world for each row, since the catch-up happens only when the menu loads.
const std::string kBar = "Canvas/ResourceBar/Energy";
const std::string kPopUpWindow = "FrontFrontCanvas/EnergyPopUp/Window";
const std::string kPlay = "Canvas/Pages/Panel/MainPage/PlayButton";

class EnergyTest : public ::testing::Test {
 protected:
  EnergyRefill& bar() { return *w.get<EnergyRefill>(kBar); }
  std::string shown() { return w.text(kBar + "/Count"); }
  std::string countdown() { return w.text(kBar + "/Countdown"); }
  // The filled share of the bar. It is expected to stop at 1 even when the energy is above 50.
  float fill() {
    auto* b = w.get<MainMenuBarScript>(kBar + "/Track");
    return b->currentValue / b->maxValue;
  }
  // The pop-up entity is found whether or not the offer shows; it is the Window child that is
  // switched on and off.
  bool popUpOpen() { return w.find("FrontFrontCanvas/EnergyPopUp")->transform().find("Window")->activeSelf(); }
  // The tick count is stored as decimal text. A number must already be there, because stoull
  // throws on text without one.
  std::uint64_t storedTime() { return std::stoull(w.store().getString("LastEnergyRegen")); }

  test::ProgressionWorld w;
};

TEST_F(EnergyTest, AnEmptyStoreShowsAFullBarWithoutCountdown) {
  w.launch();
  EXPECT_EQ(shown(), "50/50");
  EXPECT_EQ(countdown(), "");
  EXPECT_FLOAT_EQ(fill(), 1.f);
  EXPECT_EQ(w.store().getInt("Energy", -1), 50);
  EXPECT_EQ(storedTime(), w.clock.nowTicks());
  EXPECT_EQ(EnergyRefill::instance, &bar());
}

struct CatchUp {
  int stored;
  long long minutesAgo;
  int expected;
  const char* countdownAfterAFrame;
};

TEST_F(EnergyTest, TheMenuCatchesUpOnTheTimeAwayOnePointEveryThreeMinutesUpToTheMaximum) {
  // Away time is divided by three minutes and rounded down: 10 minutes give 3 points, so 40
  // becomes 43. 60 minutes would give 20, but 49 stops at 50. After 2 minutes no point is due and
  // 3 - 2 = 1 minute remains. The cap limits only what is added, so 95 is not cut down to 50.
  const CatchUp cases[] = {
      {40, 10, 43, "03:00"},      // three whole intervals; the rest of the fourth is not carried over
      {49, 60, 50, ""},           // capped at the maximum
      {0, 60 * 24 * 30, 50, ""},  // a month away
      {20, 2, 20, "01:00"},       // not yet a whole interval: the timer keeps running
      {95, 600, 95, ""},          // above the maximum nothing is added
  };
  for (const CatchUp& c : cases) {
    SCOPED_TRACE(testing::Message() << c.stored << " energy, " << c.minutesAgo << " minutes ago");
    test::ProgressionWorld world;
    world.storeEnergy(c.stored, c.minutesAgo);
    world.launch();
    world.frames(1);
    auto* refill = world.get<EnergyRefill>(kBar);
    EXPECT_EQ(refill->energy, c.expected);
    EXPECT_EQ(world.store().getInt("Energy", -1), c.expected);
    EXPECT_EQ(world.text(kBar + "/Count"), std::to_string(c.expected) + "/50");
    EXPECT_EQ(world.text(kBar + "/Countdown"), c.countdownAfterAFrame);
  }
}

TEST_F(EnergyTest, WhileTheMenuIsOpenAPointComesEveryThreeMinutesAndIsStoredAtOnce) {
  w.storeEnergy(45, 0);
  w.launch();
  // One second short of the 180 that make an interval, so the countdown stands at 00:01 and no
  // point has come yet.
  w.clock.advanceSeconds(179);
  w.frames(1);
  EXPECT_EQ(bar().energy, 45);
  EXPECT_EQ(countdown(), "00:01");
  w.clock.advanceSeconds(1);
  w.frames(1);
  EXPECT_EQ(bar().energy, 46);
  EXPECT_EQ(w.store().getInt("Energy", -1), 46);
  EXPECT_EQ(storedTime(), w.clock.nowTicks());
  EXPECT_EQ(countdown(), "03:00");
  EXPECT_EQ(shown(), "46/50");
  // A long suspension in the menu gives a single point; the catch-up is the menu load's.
  w.clock.advanceSeconds(3600);
  // 3600 s hold twenty intervals, yet the energy goes only from 46 to 47.
  w.frames(1);
  EXPECT_EQ(bar().energy, 47);
}

TEST_F(EnergyTest, AClockSetBackCountsAsNoWaitAndRestartsTheTimingFromNow) {
  w.store().setInt("Energy", 40);
  // Puts the last point a day in the future. Ticks are unsigned, so a plain now minus stored would
  // wrap round to an enormous wait instead of going negative.
  w.store().setString("LastEnergyRegen", std::to_string(w.clock.nowTicks() + 24 * 60 * test::kMinute));
  w.launch();
  w.frames(1);
  EXPECT_EQ(bar().energy, 40) << "a clock turned back a day must not fill the bar";
  EXPECT_EQ(storedTime(), w.clock.nowTicks());
  EXPECT_EQ(countdown(), "03:00");
  // Turned back again while the menu is open: still nothing, and the next point is three minutes on.
  w.clock.advanceSeconds(-3600);
  w.frames(1);
  EXPECT_EQ(bar().energy, 40);
  // The point arrives 180 s after the clock was set back. Had the timing still counted from the
  // earlier stored moment, it would be due only after another hour.
  w.clock.advanceSeconds(180);
  w.frames(1);
  EXPECT_EQ(bar().energy, 41);
}

TEST_F(EnergyTest, TooLittleEnergyOpensThePopUpAndChangesNothing) {
  // One less than the ten a chapter costs, the largest amount that must still be refused.
  w.storeEnergy(9, 0);
  w.launch();
  EXPECT_FALSE(popUpOpen());
  w.tap(kPlay);
  w.frames(10);
  EXPECT_TRUE(popUpOpen());
  EXPECT_EQ(bar().energy, 9);
  EXPECT_EQ(w.store().getInt("Energy", -1), 9);
  EXPECT_EQ(w.engine.currentSceneIndex(), 1);
  EXPECT_FALSE(w.get<OpenLevel>(kPlay)->loadingScene);
}

struct Entry {
  int stored;
  int after;
  float fill;
  bool timerRestarts;
};

TEST_F(EnergyTest, EnteringAChapterSpendsTenOnceAndGoesToTheBattle) {
  // 30 - 10 = 20 fills 20 / 50 = 0.4 and leaves the running interval alone. Going from 50 to 40
  // drops below the maximum, so an interval has to start now. 70 - 10 = 60 is still above the
  // maximum: the bar stays full and the stored time is untouched.
  const Entry cases[] = {{30, 20, 0.4f, false}, {50, 40, 0.8f, true}, {70, 60, 1.f, false}};
  for (const Entry& c : cases) {
    SCOPED_TRACE(c.stored);
    test::ProgressionWorld world;
    world.storeEnergy(c.stored, 1);
    world.launch();
    const std::uint64_t before = std::stoull(world.store().getString("LastEnergyRegen"));
    // Moves now away from the launch moment, so a stored time rewritten by the click differs from
    // one written at launch. One minute plus 30 s stays below an interval, so no point is added.
    world.clock.advanceSeconds(30);
    auto* play = world.get<OpenLevel>(kPlay);
    play->OnClick();
    play->OnClick();  // a double press enters once
    auto* refill = world.get<EnergyRefill>(kBar);
    EXPECT_EQ(refill->energy, c.after);
    EXPECT_EQ(world.store().getInt("Energy", -1), c.after);
    EXPECT_EQ(world.text(kBar + "/Count"), std::to_string(c.after) + "/50");
    auto* b = world.get<MainMenuBarScript>(kBar + "/Track");
    EXPECT_FLOAT_EQ(b->currentValue / b->maxValue, c.fill);
    const std::uint64_t after = std::stoull(world.store().getString("LastEnergyRegen"));
    EXPECT_EQ(after == world.clock.nowTicks(), c.timerRestarts);
    if (!c.timerRestarts) {
      EXPECT_EQ(after, before);
    }
    world.framesUntil([&] { return world.engine.currentSceneIndex() == 2; }, 200);
    EXPECT_EQ(world.engine.currentSceneIndex(), 2);
  }
}

TEST_F(EnergyTest, TheCrystalOfferSellsFiftyForTwentyCrystalsOrWarns) {
  w.storeEnergy(45, 0);
  // One crystal below the price of 20. With 30 the purchase goes through: 30 - 20 = 10 crystals
  // left and 45 + 50 = 95 energy, as the maximum does not limit bought energy.
  w.store().setInt("Crystals", 19);
  w.launch();
  PlayerAttributes::pa->crystals = 19;
  w.get<EnergyRefill>(kBar)->ShowEnergyPurchase();
  w.frames(10);
  ASSERT_TRUE(popUpOpen());
  w.tap(kPopUpWindow + "/Frame/CrystalOffer/Button");
  w.frames(2);
  EXPECT_EQ(bar().energy, 45);
  EXPECT_EQ(PlayerAttributes::pa->crystals, 19);
  EXPECT_EQ(w.find("FrontFrontCanvas/WarningHolder")->transform().children().size(), 1u) << "the warning shows";
  EXPECT_TRUE(popUpOpen());

  PlayerAttributes::pa->crystals = 30;
  w.tap(kPopUpWindow + "/Frame/CrystalOffer/Button");
  w.frames(10);
  EXPECT_EQ(bar().energy, 95);
  EXPECT_EQ(shown(), "95/50");
  EXPECT_FLOAT_EQ(fill(), 1.f) << "above the maximum the bar is full";
  EXPECT_EQ(countdown(), "") << "no countdown above the maximum";
  EXPECT_EQ(PlayerAttributes::pa->crystals, 10);
  EXPECT_EQ(w.store().getInt("Crystals", -1), 10);
  EXPECT_EQ(w.text("Canvas/ResourceBar/Crystals/Count"), "10");
  EXPECT_FALSE(popUpOpen()) << "a purchase closes the pop-up";
  w.clock.advanceSeconds(3600);
  w.frames(1);
  EXPECT_EQ(bar().energy, 95) << "no refill above the maximum";
}

TEST_F(EnergyTest, TheVideoOfferGivesTenAtOnceWhenAVideoIsReady) {
  w.storeEnergy(5, 0);
  w.launch();
  // 100 s is too short for a point, so the later 15 is exactly 5 + 10, but long enough to tell a
  // restarted interval from the one begun at launch.
  w.clock.advanceSeconds(100);
  w.get<EnergyRefill>(kBar)->ShowEnergyPurchase();
  w.frames(10);
  w.tap(kPopUpWindow + "/Frame/VideoOffer/Button");
  EXPECT_EQ(bar().energy, 15);
  EXPECT_EQ(w.video.shown(), std::vector<std::string>{"rewardedVideo"});
  EXPECT_EQ(storedTime(), w.clock.nowTicks()) << "the interval in progress starts over";
  EXPECT_TRUE(popUpOpen()) << "the pop-up stays open";
  w.video.setReady(false);
  w.tap(kPopUpWindow + "/Frame/VideoOffer/Button");
  EXPECT_EQ(bar().energy, 15);
}

TEST_F(EnergyTest, TheBattleStartsWithTheLoadoutOfTheEquippedItemsAndTalents) {
  w.launch();
  PlayerAttributes& pa = *PlayerAttributes::pa;
  pa.powerUpMultiplier = 1.5f;
  pa.healthUpMultiplier = 1.25f;
  ItemDatabase& items = *ItemDatabase::Instance;
  // A weapon and the cat from the catalog, as the inventory would equip them.
  std::shared_ptr<Item> weapon, cat;
  for (const auto& it : items.items) {
    if (!weapon && it->equipmentType == Item::kWeapon && it->power > 0) weapon = it;
    if (!cat && it->name == "Calico Cat") cat = it;
  }
  ASSERT_TRUE(weapon && cat);
  // The equipped list is put back once the battle has started. That happens before the first
  // assertion that could end the test early, so the changed list is not left behind.
  const ItemList equippedBefore = items.itemsEquipped;
  items.itemsEquipped = {weapon, cat};
  w.tap(kPlay);
  w.framesUntil([&] { return PlayerScript::player && PlayerScript::player->vitals().healthMax > 0; }, 300);
  items.itemsEquipped = equippedBefore;
  ASSERT_NE(PlayerScript::player, nullptr);
  // Base power is 50 and base health 150; the item stats are added first and the sum is then
  // multiplied. Item powers of 30 and 0 would give 1.5 * 80 = 120.
  const int power = int(std::nearbyint(1.5 * (50 + weapon->power + cat->power)));
  const int health = int(std::nearbyint(1.25 * (150 + weapon->health + cat->health)));
  EXPECT_EQ(pa.power, power);
  EXPECT_EQ(pa.health, health);
  EXPECT_EQ(PlayerScript::player->movement().power, power);
  EXPECT_EQ(PlayerScript::player->vitals().healthMax, health);
  // The weapon's pet power counts for both slots, the cat's only for its own.
  EXPECT_EQ(pa.pet1Power, weapon->petPower + cat->petPower);
  EXPECT_EQ(pa.pet2Power, weapon->petPower);
  EXPECT_TRUE(pa.petCat1);
  // The cat comes into the battle in the first pet slot, with its power from the loadout and the pet
  // talent; the second slot stays empty.
  PlayerAbilities& abilities = PlayerScript::player->abilities();
  ASSERT_TRUE(abilities.pet1) << "the equipped cat is brought along";
  const PetFollow* pet = abilities.pet1->getComponent<PetFollow>();
  ASSERT_NE(pet, nullptr);
  EXPECT_TRUE(pet->cat);
  // One is added to the talent multiplier before it is applied, so a multiplier of 1 doubles the
  // loadout's pet power: 25 would become 50.
  EXPECT_EQ(pet->power, int(std::nearbyint((pa.petPowerUpMultiplier + 1.f) * float(pa.pet1Power))));
  EXPECT_FALSE(abilities.pet2);
}

}  // namespace
