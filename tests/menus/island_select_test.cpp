// The chapter pop-up on the real menu scene: it opens on the stored chapter, swipes snap to one island
// once the view has slowed down, locked islands say which chapter to clear, and entering an island
// stores it and shows it on the main page.

#include <gtest/gtest.h>

#include <cmath>

#include "menu_world.h"
#include "menus/island_enlarge.h"
#include "menus/main_menu_pop_up.h"
#include "platform/storage/key_value_store.h"
#include "platform/ui/text.h"
#include "menus/island_select.h"
#include "shell/store_keys.h"

using furrow::Vec2;

namespace {

const std::string kPopUp = "FrontFrontCanvas/PopUp";
const std::string kInfo = kPopUp + "/Islands/Frame/Info";
const std::string kView = kPopUp + "/Islands/IslandView";
const std::string kMain = "Canvas/Pages/Panel/MainPage";

class IslandSelectTest : public ::testing::Test {
 protected:
  /// Launches into the menu with a stored profile.
  void launch(int chapterEntered, std::initializer_list<int> clearedChapters = {}, int highscore = 0) {
    w.engine.store().setInt(keys::ChapterEntered, chapterEntered);
    w.engine.store().setInt(keys::Highscore, highscore);
    for (int n : clearedChapters) w.engine.store().setInt(keys::chapterUnlock(n), 1);
    w.launch();
  }
  void openPopUp() {
    w.tap(kMain + "/TitlePlate");
    w.frames(20);
  }
  IslandSelect& islands() { return *w.get<IslandSelect>(kPopUp); }
  float panelX() { return w.rect(kView + "/Panel")->anchoredPosition.x; }
  std::string text(const std::string& path) { return w.get<furrow::ui::Text>(path)->text; }
  bool enterShown() { return w.engine.find(kInfo + "/Enter") != nullptr; }
  bool popUpOpen() { return w.engine.find(kPopUp + "/Islands") != nullptr; }
  /// Swipes the islands by `dx` canvas units over `steps` frames and lets them settle.
  void swipe(float dx, int steps) {
    w.drag({0, 0}, {dx, 0}, steps);
    w.framesUntil([&] { return panelX() == islands().restX(islands().shownIsland()); }, 400);
    w.frames(2);
  }

  test::MenuWorld w;
};

TEST_F(IslandSelectTest, OpensOnTheStoredChapterAndEnteringItKeepsIt) {
  launch(2, {1, 2}, 17);
  openPopUp();
  ASSERT_TRUE(popUpOpen());
  EXPECT_FLOAT_EQ(panelX(), -900.f * 2 - 720.f) << "island 2 at once";
  EXPECT_EQ(text(kInfo + "/ChapterName"), "3. Toxic Woods");
  EXPECT_TRUE(enterShown());
  w.tap(kInfo + "/Enter");
  w.frames(20);
  EXPECT_FALSE(popUpOpen()) << "entering closes the pop-up";
  EXPECT_EQ(w.engine.store().getInt(keys::ChapterEntered, -1), 2);
  EXPECT_EQ(text(kMain + "/TitlePlate/ChapterTitle"), "3. Toxic Woods");
  EXPECT_EQ(text(kMain + "/TitlePlate/Progress"), "Highest Stage: 17/40");
}

TEST_F(IslandSelectTest, SwipesChooseTheNearestIslandAndShowWhetherItCanBeEntered) {
  launch(0, {1});
  openPopUp();
  struct Case {
    float dx;
    int island;
    const char* name;
    const char* locked;
    bool enter;
  };
  const Case cases[] = {
      {-300.f, 0, "1. Abandoned Farm", "", true},  // less than half an island: back to the first
      {-600.f, 1, "2. Overgrown Lands", "", true},
      {-900.f, 2, "3. Toxic Woods", "Clear Chapter 2 to Unlock", false},
      {900.f, 1, "2. Overgrown Lands", "", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    swipe(c.dx, 40);
    EXPECT_EQ(islands().shownIsland(), c.island);
    EXPECT_FLOAT_EQ(panelX(), -900.f * float(c.island) - 720.f);
    EXPECT_EQ(w.get<furrow::ui::ScrollView>(kView)->velocity(), Vec2(0.f));
    EXPECT_EQ(text(kInfo + "/ChapterName"), c.name);
    EXPECT_EQ(text(kInfo + "/Locked"), c.locked);
    EXPECT_EQ(enterShown(), c.enter);
  }
  // Entering the uncleared second chapter shows its highest stage.
  w.tap(kInfo + "/Enter");
  w.frames(20);
  EXPECT_EQ(w.engine.store().getInt(keys::ChapterEntered, -1), 1);
  EXPECT_EQ(text(kMain + "/TitlePlate/ChapterTitle"), "2. Overgrown Lands");
  EXPECT_EQ(text(kMain + "/TitlePlate/Progress"), "Highest Stage: 0/30");
}

TEST_F(IslandSelectTest, AFlingRunsOnBeforeAnIslandIsChosenAndTheLastOneIsComingSoon) {
  launch(3, {1, 2, 3, 4});
  openPopUp();
  EXPECT_FLOAT_EQ(panelX(), -900.f * 3 - 720.f);
  // A quick flick of a third of an island: the nearest at the release is island 3, the fling goes on.
  w.press({0, 0});
  for (int i = 1; i <= 4; ++i) w.moveTo({-110.f * float(i), 0});
  w.release();
  ASSERT_GT(glm::length(w.get<furrow::ui::ScrollView>(kView)->velocity()), 2000.f);
  EXPECT_FALSE(w.engine.find(kInfo)) << "title and enter button step aside while the islands move";
  w.framesUntil([&] { return panelX() == islands().restX(islands().shownIsland()); }, 400);
  EXPECT_EQ(islands().shownIsland(), 4);
  EXPECT_EQ(text(kInfo + "/ChapterName"), "5. Dark Harvest");
  EXPECT_EQ(text(kInfo + "/Locked"), "Coming Soon!");
}

TEST_F(IslandSelectTest, OpeningAgainShowsTheStoredChapterWhateverWasShownLast) {
  launch(0, {1});
  openPopUp();
  swipe(-600.f, 40);
  ASSERT_EQ(islands().shownIsland(), 1);
  w.tap(kPopUp + "/Islands/Frame/Close");
  w.frames(20);
  openPopUp();
  EXPECT_EQ(islands().shownIsland(), 0);
  EXPECT_FLOAT_EQ(panelX(), -720.f);
  EXPECT_EQ(text(kInfo + "/ChapterName"), "1. Abandoned Farm");
}

TEST_F(IslandSelectTest, TheIslandInTheMiddleIsTheBiggest) {
  launch(1, {1});
  openPopUp();
  const auto scale = [&](int i) {
    return w.find(kView + "/Panel/Island" + std::to_string(i) + "/Island")->transform().localScale().x;
  };
  EXPECT_FLOAT_EQ(scale(1), 1.3f);
  EXPECT_FLOAT_EQ(scale(0), 0.9f);
  EXPECT_FLOAT_EQ(scale(2), 0.9f);
  // Moved a sixth of the way to the next island, it shrinks step by step; the next is still far off.
  w.press({0, 0});
  float last = scale(1);
  for (int i = 1; i <= 10; ++i) {
    w.moveTo({-15.f * float(i) - 20.f, 0});
    EXPECT_LE(scale(1), last);
    last = scale(1);
  }
  EXPECT_GT(scale(1), 0.9f);
  EXPECT_LT(scale(1), 1.3f);
  EXPECT_FLOAT_EQ(scale(2), 0.9f);
  w.release();
}

}  // namespace
