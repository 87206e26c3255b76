// Achievements in the menu's achievements pop-up: tiers, claims and their crystals, the completed
// row, and progress that counts per tier.

#include <gtest/gtest.h>

#include "menus/main_menu_pop_up.h"
#include "platform/ui/image.h"
#include "progression/achievement_script.h"
#include "progression/currency_addition.h"
#include "progression_world.h"
#include "shell/player_attributes.h"

namespace {

// Runs the menu with prepared store values and checks what the achievement rows show, what a claim
// pays and what is written back. Values are stored before launch, since the rows take their state
// from the store as the menu loads. A claim pays the profile at once, while the row moves on to
// its next tier only at the next menu load. The crystals that fly to the counter are for show:
// their shares add up to a reward already paid.
const std::string kRows = "FrontFrontCanvas/PopUp/Achievements/Frame/AchievementList/Rows/";
// These are both the entity names of the rows and the prefixes of their store keys, as in
// ScouredGreensProgress, ScouredGreensTier and ScouredGreensClaimed.
const char* const kTitles[] = {"ScouredGreens", "CuttingTies", "TemporaryRespite", "GraciousNeighbour",
                               "VavuRezazev", "ThrillSeeker", "CrownedCollector"};

class AchievementTest : public ::testing::Test {
 protected:
  static furrow::Entity* row(test::ProgressionWorld& w, const std::string& name) {
    return w.find("FrontFrontCanvas/PopUp")->transform().find("Achievements/Frame/AchievementList/Rows/" + name);
  }
  static AchievementScript& script(test::ProgressionWorld& w, const std::string& name) {
    return *row(w, name)->getComponent<AchievementScript>();
  }
  static std::string label(test::ProgressionWorld& w, const std::string& name, const std::string& path) {
    return row(w, name)->transform().find(path)->getComponent<furrow::ui::Text>()->text;
  }
  static float fill(test::ProgressionWorld& w, const std::string& name) {
    return row(w, name)->transform().find("Bar/Fill")->getComponent<furrow::ui::Image>()->fillAmount;
  }
  // Loads the menu again and gives it three frames to settle. Rows and scripts are fetched anew
  // afterwards, as pointers from before the load no longer belong to the current menu.
  static void reload(test::ProgressionWorld& w) {
    w.engine.loadScene(1);
    w.frames(3);
  }
  /// The crystals flying to the counter, and the value they carry.
  static int flying(test::ProgressionWorld& w, int* count = nullptr) {
    // Adds up the icons still under way to the counter. An icon that has landed is no longer found
    // here; its share is in the counter's text instead.
    int value = 0, n = 0;
    for (furrow::Entity* c : w.find("Canvas/ResourceBar/Crystals/Count")->transform().children())
      if (auto* a = c->getComponent<CurrencyAddition>()) {
        value += a->value;
        ++n;
      }
    if (count) *count = n;
    return value;
  }
};

TEST_F(AchievementTest, AFreshStoreShowsEveryRowAtTierZeroWithNothingToClaim) {
  test::ProgressionWorld w;
  w.launch();
  for (const char* name : kTitles) {
    SCOPED_TRACE(name);
    AchievementScript& a = script(w, name);
    EXPECT_EQ(a.Tier(), 0);
    EXPECT_EQ(label(w, name, "Bar/Progress"), "0 / " + std::to_string(a.endProgress[0]));
    EXPECT_FLOAT_EQ(fill(w, name), 0.f);
    EXPECT_FALSE(a.Ready());
    // Claiming a row that is not ready must be harmless, so the crystals stay at 0 through all the
    // rows.
    a.ClaimReward();
    EXPECT_EQ(PlayerAttributes::pa->crystals, 0);
  }
}

TEST_F(AchievementTest, ARunningNumberClimbsTheTiersOneClaimAndOneMenuLoadAtATime) {
  test::ProgressionWorld w;
  // 25 is enough for the first two targets but not the third, so two claims pay 10 and 20 and the
  // row then rests at 25 of 30.
  w.store().setInt("ScouredGreensProgress", 25);  // targets 10, 20, 30; rewards 10, 20, 40
  w.launch();
  AchievementScript* a = &script(w, "ScouredGreens");
  ASSERT_TRUE(a->Ready());
  a->ClaimReward();
  EXPECT_EQ(PlayerAttributes::pa->crystals, 10) << "the profile gets the crystals at once";
  EXPECT_EQ(w.store().getInt("Crystals", -1), 10);
  EXPECT_EQ(label(w, "ScouredGreens", "Bar/Progress"), "10 / 20") << "the lowered progress until the next load";
  EXPECT_EQ(w.store().getInt("ScouredGreensTier", -1), 1);
  EXPECT_EQ(w.store().getInt("ScouredGreensClaimed", -1), 1);
  EXPECT_EQ(w.store().getInt("ScouredGreensProgress", -1), 25) << "a running number is not touched";

  // The second claim needs this load: until then the row shows the progress as lowered by the
  // first claim, 10 of 20, though the store still holds 25.
  reload(w);
  a = &script(w, "ScouredGreens");
  ASSERT_TRUE(a->Ready());
  a->ClaimReward();
  EXPECT_EQ(PlayerAttributes::pa->crystals, 30);
  // The flag was 1 after the first claim and is 0 after the second, so it has to be read together
  // with the tier.
  EXPECT_EQ(w.store().getInt("ScouredGreensClaimed", -1), 0);

  reload(w);
  EXPECT_EQ(label(w, "ScouredGreens", "Bar/Progress"), "25 / 30");
  EXPECT_FALSE(script(w, "ScouredGreens").Ready());
}

TEST_F(AchievementTest, TheFinalClaimCompletesTheRowForGood) {
  test::ProgressionWorld w;
  w.store().setInt("CuttingTiesProgress", 30);
  // Tiers count from 0, so 2 is the last one and a single claim completes the row. Only that
  // tier's 50 crystals are paid, not those of the tiers before it.
  w.store().setInt("CuttingTiesTier", 2);
  w.launch();
  script(w, "CuttingTies").ClaimReward();
  EXPECT_EQ(PlayerAttributes::pa->crystals, 50);
  EXPECT_EQ(w.store().getInt("CuttingTiesClaimed", -1), 1);
  reload(w);
  AchievementScript& a = script(w, "CuttingTies");
  EXPECT_TRUE(a.Completed());
  EXPECT_EQ(label(w, "CuttingTies", "Bar/Progress"), "30 / 30");
  EXPECT_FLOAT_EQ(fill(w, "CuttingTies"), 1.f);
  EXPECT_FALSE(row(w, "CuttingTies")->transform().find("Claim")->activeSelf());
  EXPECT_TRUE(row(w, "CuttingTies")->transform().find("Done")->activeSelf());
  // A completed row keeps the trophy colour of the last tier, index 2, and does not run past the
  // end of the colours.
  EXPECT_EQ(row(w, "CuttingTies")->transform().find("Trophy")->getComponent<furrow::ui::Image>()->color,
            a.trophyColor[2]);
  a.ClaimReward();
  EXPECT_EQ(PlayerAttributes::pa->crystals, 50) << "nothing more to claim";
}

TEST_F(AchievementTest, TheSprayCarriesTheRewardInTwentySharesToTheCounter) {
  test::ProgressionWorld w;
  w.store().setInt("CrownedCollectorProgress", 1500);  // the first tier pays 10
  w.launch();
  // The claim button is tapped on screen here, so the pop-up has to be open and given some frames
  // first.
  w.get<MainMenuPopUp>("FrontFrontCanvas/PopUp")->ShowAchievements();
  w.frames(10);
  w.tap(kRows + "CrownedCollector/Claim");
  int count = 0;
  flying(w, &count);
  EXPECT_LT(count, AchievementScript::kSprayCrystals) << "one crystal a frame";
  EXPECT_EQ(PlayerAttributes::pa->crystals, 10) << "the profile has them at once";
  // By now all twenty icons have been released and some may have landed, so the reward is split
  // between those still flying and the number already on the counter.
  w.frames(25);
  int delivered = std::stoi(w.text("Canvas/ResourceBar/Crystals/Count"));
  EXPECT_EQ(flying(w) + delivered, 10) << "the shares add up to the reward";
  w.frames(200);
  EXPECT_EQ(w.text("Canvas/ResourceBar/Crystals/Count"), "10");
}

TEST_F(AchievementTest, ProgressCountedPerTierLosesWhatWentBeyondTheTarget) {
  test::ProgressionWorld w;
  // The key comes from the row's title, "Per Tier" without its space, and not from the entity
  // name, which is just "Row".
  w.store().setInt("PerTierProgress", 14);
  w.launch();
  // Only the title and progress labels are wired up, with no bar, trophy or claim button, so a
  // claim has to work without them. The flag subtractProgress selects the counting per tier.
  const furrow::Template& t = w.templ("T/PerTier", R"({"name": "Row", "components": [{"type": "RectTransform"},
    {"type": "AchievementScript", "reward": [7, 7, 7], "endProgress": [10, 10, 10], "subtractProgress": true,
     "description": ["a", "b", "c"], "crystalPrefab": "Menu/CurrencyIcon",
     "achievementTitle": {"ref": "Title"}, "achievementProgress": {"ref": "Progress"}}],
    "children": [
     {"name": "Title", "components": [{"type": "RectTransform"}, {"type": "Text", "text": "Per Tier"}]},
     {"name": "Progress", "components": [{"type": "RectTransform"}, {"type": "Text"}]}]})");
  furrow::Entity* e = w.engine.instantiate(t, w.find("FrontFrontCanvas"));
  w.frames(1);
  auto* a = e->getComponent<AchievementScript>();
  ASSERT_TRUE(a->Ready());
  a->ClaimReward();
  // 14 against a target of 10 leaves 0 and not 4. Unlike a running number, which a claim leaves as
  // it is in the store, this one starts over for each tier.
  EXPECT_EQ(w.store().getInt("PerTierProgress", -1), 0);
  EXPECT_EQ(e->transform().find("Progress")->getComponent<furrow::ui::Text>()->text, "0 / 10");
  // Seven crystals over twenty icons: thirteen carry nothing, seven carry one.
  w.frames(20);
  int ones = 0, zeros = 0;
  for (furrow::Entity* c : w.find("Canvas/ResourceBar/Crystals/Count")->transform().children())
    if (auto* icon = c->getComponent<CurrencyAddition>()) (icon->value == 1 ? ones : zeros) += 1;
  // Icons worth 1 that have landed are on the counter already, so both parts are needed to reach
  // 7.
  EXPECT_EQ(ones + std::stoi(w.text("Canvas/ResourceBar/Crystals/Count")), 7);
  EXPECT_EQ(PlayerAttributes::pa->crystals, 7);
}

}  // namespace
