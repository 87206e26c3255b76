// The menu's five pages and its bottom bar on the real menu scene: the start on the main page, the
// bar's buttons, swipes that snap to the nearest page once the view has slowed down, and the lists
// inside pages that hand sideways drags to the pages.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <array>
#include <cmath>

#include "menus/bottom_bar.h"
#include "menus/scroll_rect_ex.h"
#include "menus/second_scroll_rect.h"
#include "menu_world.h"
#include "platform/core/log.h"
#include "platform/ui/button.h"

using furrow::Vec2;
using furrow::ui::RectTransform;
using furrow::ui::ScrollView;

namespace {

const std::string kBar = "Canvas/BottomBar";
const std::string kPages = "Canvas/Pages";
const std::string kPanel = "Canvas/Pages/Panel";

class BottomBarTest : public ::testing::Test {
 protected:
  void SetUp() override { w.launch(); }

  BottomBar& bottomBar() { return *w.get<BottomBar>(kBar); }
  float panelX() { return w.rect(kPanel)->anchoredPosition.x; }
  ScrollView& pages() { return *w.get<ScrollView>(kPages); }
  RectTransform& icon(int i) { return *w.rect(kBar + "/Icon" + std::to_string(i)); }
  float barX(int i) { return w.rect(kBar + "/Bar" + std::to_string(i))->anchoredPosition.x; }
  float selectionX() { return w.rect(kBar + "/SelectedBar")->anchoredPosition.x; }
  bool interactable(int i) {
    return w.get<furrow::ui::Button>(kBar + "/Option" + std::to_string(i))->interactable;
  }
  /// Frames until the pages rest on a page (the glide ends once what is left of a fling's speed no
  /// longer carries them) and the bar's animations are over.
  void settle() {
    w.framesUntil([&] { return pages().velocity() == Vec2(0.f) && panelX() == bottomBar().restX(bottomBar().currentPage()); },
                  400);
    w.frames(40);
  }
  /// The bar and pages show page `page` at rest.
  void expectAtRest(int page) {
    EXPECT_EQ(bottomBar().currentPage(), page);
    EXPECT_FLOAT_EQ(panelX(), -1800.f * float(page) - 720.f) << "settles exactly on the page";
    EXPECT_EQ(pages().velocity(), Vec2(0.f));
    EXPECT_FLOAT_EQ(selectionX(), 242.f * float(page - 2));
    for (int i = 0; i < BottomBar::kPages; ++i) EXPECT_EQ(interactable(i), i != page) << "button " << i;
  }

  test::MenuWorld w;
};

TEST_F(BottomBarTest, TheMenuStartsOnTheMainPageWithItsIconBig) {
  expectAtRest(2);
  EXPECT_FLOAT_EQ(pages().normalizedPosition().x, 0.5f);
  EXPECT_FLOAT_EQ(icon(2).transform().localScale().x, 1.4f);
  EXPECT_FLOAT_EQ(icon(2).anchoredPosition.y, 80.f);
  EXPECT_FLOAT_EQ(icon(0).transform().localScale().x, 0.8f);
  // The play button of the main page lies on the screen, where a player taps it.
  const Vec2 play = w.centreOf(kPanel + "/MainPage/PlayButton");
  EXPECT_LT(std::abs(play.x), 10.f);
}

// Each bar button glides the pages and the selection bar to its page; the icons pack to the left and
// right of the big one and the separators move to the edges between the boxes.
TEST_F(BottomBarTest, EveryButtonMovesPagesBarIconsAndSeparatorsToItsPage) {
  struct Case {
    int page;
    std::array<float, 5> icons;
    std::array<float, 4> bars;
  };
  const Case cases[] = {
      {0, {-484, -121, 121, 363, 605}, {-242, 0, 242, 484}},
      {2, {-605, -363, 0, 363, 605}, {-482, -240, 240, 482}},
      {1, {-605, -242, 121, 363, 605}, {-484, 0, 242, 484}},
      {2, {-605, -363, 0, 363, 605}, {-482, -240, 240, 482}},
      {3, {-605, -363, -121, 242, 605}, {-484, -242, 0, 484}},
      {4, {-605, -363, -121, 121, 484}, {-484, -242, 0, 242}},
      {2, {-605, -363, 0, 363, 605}, {-482, -240, 240, 482}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("page " + std::to_string(c.page));
    w.tap(kBar + "/Option" + std::to_string(c.page));
    settle();
    expectAtRest(c.page);
    for (int i = 0; i < BottomBar::kPages; ++i) {
      EXPECT_FLOAT_EQ(icon(i).anchoredPosition.x, c.icons[std::size_t(i)]) << "icon " << i;
      const bool big = i == c.page;
      EXPECT_FLOAT_EQ(icon(i).anchoredPosition.y, big ? 80.f : 20.f) << "icon " << i;
      EXPECT_FLOAT_EQ(icon(i).transform().localScale().x, big ? 1.4f : 0.8f) << "icon " << i;
    }
    for (int i = 0; i < 4; ++i) EXPECT_FLOAT_EQ(barX(i), c.bars[std::size_t(i)]) << "separator " << i;
  }
}

TEST_F(BottomBarTest, TheSelectionBarAcceleratesAndTheIconsAnimateWithoutJumps) {
  bottomBar().JumpTo(0);
  float lastBar = selectionX(), lastStep = 0.f, lastScale = icon(2).transform().localScale().x;
  int barFrames = 0;
  while (selectionX() != -484.f && barFrames < 60) {
    w.frames(1);
    ++barFrames;
    const float step = lastBar - selectionX();
    EXPECT_GE(step + 1e-3f, std::min(lastStep, 484.f + selectionX())) << "never slows down on the way";
    EXPECT_LE(step, 5000.f / 45.f + 1e-3f) << "at most 5000 units a second";
    lastStep = step;
    lastBar = selectionX();
    const float scale = icon(2).transform().localScale().x;
    EXPECT_LE(lastScale - scale, 10.f / 45.f + 1e-4f) << "the old big icon shrinks step by step";
    lastScale = scale;
  }
  EXPECT_GT(barFrames, 5) << "the bar slides, it does not jump";
  EXPECT_EQ(selectionX(), -484.f);
}

// A swipe snaps to the page nearest the centre once the view is no faster than 2000 units a second;
// while it moves the selection bar follows the pages.
TEST_F(BottomBarTest, ASlowSwipeSnapsToTheNearestPage) {
  struct Case {
    float dx;
    int page;
  };
  for (const Case c : {Case{-600.f, 2}, Case{-1000.f, 3}, Case{1000.f, 1}}) {
    SCOPED_TRACE("swipe " + std::to_string(c.dx));
    const float startX = panelX();
    w.press({0, 300});
    for (int i = 1; i <= 40; ++i) {
      w.moveTo({c.dx * float(i) / 40.f, 300});
      EXPECT_NEAR(selectionX(), (panelX() + 4320.f) / -7.5f, 1e-3f) << "the bar follows the pages";
    }
    EXPECT_NEAR(panelX(), startX + c.dx, 30.f) << "the pages follow the finger";
    w.release();
    settle();
    expectAtRest(c.page);
    w.tap(kBar + "/Option2");
    settle();
  }
}

TEST_F(BottomBarTest, AFlingRunsOnUntilItSlowsDownBeforeAPageIsChosen) {
  // Released a third of a page from the main page, moving fast: the nearest page at the release would
  // be the main page, but the fling carries the pages on to the next.
  w.press({0, 300});
  for (int i = 1; i <= 4; ++i)
    w.moveTo({-150.f * float(i), 300});
  w.release();
  EXPECT_GT(pages().velocity().x, -8000.f);
  ASSERT_LT(pages().velocity().x, -2000.f) << "a fling";
  int fastFrames = 0;
  while (glm::length(pages().velocity()) > 2000.f && fastFrames < 100) {
    const float before = panelX();
    w.frames(1);
    ++fastFrames;
    EXPECT_EQ(bottomBar().currentPage(), 2) << "no page is chosen while the view is fast";
    EXPECT_NEAR(selectionX(), (before + 4320.f) / -7.5f, 1e-3f) << "the bar follows the gliding pages";
  }
  EXPECT_GT(fastFrames, 1);
  settle();
  expectAtRest(3);
}

// A list inside a page takes drags that start more vertical than horizontal and hands the others to
// the pages; it is back at its top one frame after its page is left.
TEST_F(BottomBarTest, AListHandsSidewaysDragsToThePagesAndKeepsUpAndDownOnes) {
  const std::string list = kPanel + "/Shop/List";
  // Give the shop's list more to show than fits, so it can scroll.
  w.rect(list + "/Content")->setSizeDelta({0.f, 6000.f});
  w.tap(kBar + "/Option0");
  settle();
  auto& view = *w.get<ScrollView>(list);
  ASSERT_FLOAT_EQ(view.normalizedPosition().y, 1.f) << "starts at its top";

  // More up than sideways: the list scrolls, the pages stay.
  w.drag({0, -400}, {120, 400}, 20);
  EXPECT_LT(view.normalizedPosition().y, 0.9f);
  settle();
  expectAtRest(0);
  w.framesUntil([&] { return view.velocity() == Vec2(0.f); }, 600);
  const float scrolled = view.normalizedPosition().y;

  // More sideways than up: the pages follow and snap to the next page; the list does not move.
  w.press({300, 0});
  for (int i = 1; i <= 30; ++i)
    w.moveTo({300.f - 35.f * float(i), 12.f * float(i)});
  EXPECT_TRUE(w.get<SecondScrollRect>(list)->handingOver());
  EXPECT_FALSE(view.isActiveAndEnabled()) << "the list is off while the pages take the drag";
  EXPECT_LT(panelX(), -720.f - 950.f) << "the pages follow the finger";
  EXPECT_FLOAT_EQ(view.normalizedPosition().y, scrolled) << "the list stays put";
  w.release();
  EXPECT_TRUE(view.isActiveAndEnabled());
  settle();
  expectAtRest(1);
  EXPECT_FLOAT_EQ(view.normalizedPosition().y, 1.f) << "leaving the page took its list back to the top";
  EXPECT_NE(scrolled, 1.f);
}

// The talents' list hands drags on by itself (to whatever above it takes them), without a reference
// to the page view: an up-and-down drag scrolls it, a sideways one swipes the pages.
TEST_F(BottomBarTest, TheTalentsListRoutesSidewaysDragsToThePagesAboveIt) {
  const std::string list = kPanel + "/Talents/List";
  w.rect(list + "/Content")->setSizeDelta({0.f, 6000.f});
  w.tap(kBar + "/Option3");
  settle();
  auto& view = *w.get<ScrollRectEx>(list);

  w.drag({0, -400}, {100, 400}, 20);
  EXPECT_LT(view.normalizedPosition().y, 0.9f) << "more up than sideways: the list scrolls";
  settle();
  expectAtRest(3);
  w.framesUntil([&] { return view.velocity() == Vec2(0.f); }, 600);
  const float scrolled = view.normalizedPosition().y;

  w.press({300, 0});
  for (int i = 1; i <= 30; ++i)
    w.moveTo({300.f - 35.f * float(i), 12.f * float(i)});
  EXPECT_TRUE(view.routingToParent());
  EXPECT_LT(panelX(), -1800.f * 3.f - 720.f - 950.f) << "the pages follow the finger";
  EXPECT_FLOAT_EQ(view.normalizedPosition().y, scrolled) << "the list stays put";
  w.release();
  EXPECT_FALSE(view.routingToParent());
  settle();
  expectAtRest(4);
  EXPECT_FLOAT_EQ(view.normalizedPosition().y, 1.f) << "leaving the page took its list back to the top";
}

TEST_F(BottomBarTest, LeavingAPageResetsItsListOneFrameLaterAndOnlyThatList) {
  const std::string shop = kPanel + "/Shop/List", talents = kPanel + "/Talents/List";
  for (const std::string& list : {shop, talents}) w.rect(list + "/Content")->setSizeDelta({0.f, 6000.f});
  auto& shopView = *w.get<ScrollView>(shop);
  auto& talentView = *w.get<ScrollView>(talents);
  bottomBar().JumpTo(0);
  settle();
  shopView.setVerticalNormalizedPosition(0.3f);
  talentView.setVerticalNormalizedPosition(0.4f);

  bottomBar().JumpTo(2);
  EXPECT_FLOAT_EQ(shopView.normalizedPosition().y, 0.3f) << "not in the frame of the selection";
  w.frames(2);
  EXPECT_FLOAT_EQ(shopView.normalizedPosition().y, 1.f);
  EXPECT_FLOAT_EQ(talentView.normalizedPosition().y, 0.4f) << "a page not left keeps its list";
  settle();

  // Tapping the current page's button only re-centres the selection bar.
  w.rect(kBar + "/SelectedBar")->setAnchoredPosition({100.f, 0.f});
  const Vec2 iconBefore = icon(0).anchoredPosition;
  bottomBar().JumpTo(2);
  settle();
  EXPECT_FLOAT_EQ(selectionX(), 0.f);
  EXPECT_EQ(icon(0).anchoredPosition, iconBefore);
}

TEST(SecondScrollRect, WarnsWhenItsViewsDoNotFitTogether) {
  test::World w;
  furrow::LogCapture log(w.engine.log());
  w.engine.instantiate(w.templ("T/Nested", R"({"name": "Canvas", "components": [{"type": "Canvas"}, {"type": "RectTransform"}],
    "children": [
      {"name": "Outer", "components": [{"type": "RectTransform"}, {"type": "ScrollView", "horizontal": false}]},
      {"name": "Both", "components": [{"type": "RectTransform"},
        {"type": "SecondScrollRect", "OtherScrollRect": {"ref": "Outer"}}, {"type": "ScrollView"}]},
      {"name": "Sideways", "components": [{"type": "RectTransform"},
        {"type": "SecondScrollRect", "OtherScrollRect": {"ref": "Both"}}, {"type": "ScrollView", "vertical": false}]}]})"));
  EXPECT_EQ(log.count("You have added the SecondScrollRect to a scroll view that already has both directions selected"), 1);
  EXPECT_EQ(log.count("The other scroll rect doesnt support scrolling horizontally"), 1);
  EXPECT_EQ(log.count("The other scroll rect doesnt support scrolling vertically"), 0)
      << "the sideways list's outer view scrolls up and down";
}

}  // namespace
