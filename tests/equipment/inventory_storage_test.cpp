// The inventory page's storage pages on the real menu scene: the page dots, the page that becomes
// current while the pager is dragged, the glide onto it once released, and the price plate of the
// locked page.

#include <gtest/gtest.h>

#include <cmath>

#include "inventory/inventory_purchase.h"
#include "inventory/inventory_scroll.h"
#include "inventory_world.h"
#include "platform/core/template_library.h"
#include "platform/ui/image.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/scroll_view.h"

namespace {

using test::InventoryWorld;
using test::kInventory;

const std::string kStorage = kInventory + "/Storage";
constexpr int kPages = 4;

/// Launches with `pagesUnlocked` set on the inventory page's template: the menu scene copies the page's
/// prototype when it loads, so the scene's page has it from the start.
void launchWithUnlockedPages(InventoryWorld& w, int pagesUnlocked) {
  const furrow::Template* page = w.engine.templates().get("Menu/Inventory/InventoryContent");
  ASSERT_NE(page, nullptr);
  const_cast<furrow::Entity&>(page->root()).getComponent<InventoryScript>()->pagesUnlocked = pagesUnlocked;
  w.own({});
  w.launch();
  w.frames(2);
}

class InventoryStorageTest : public ::testing::Test {
 protected:
  InventoryStorageTest() : w(::testing::UnitTest::GetInstance()->current_test_info()->name()) {}
  void launch() { launchWithUnlockedPages(w, 0); }
  InventoryScroll& scroll() { return *w.get<InventoryScroll>(kStorage); }
  furrow::ui::RectTransform& panel() { return *w.rect(kStorage + "/Panel"); }
  void setPanelX(float x) { panel().setAnchoredPosition(furrow::Vec2(x, panel().anchoredPosition.y)); }
  /// The page whose dot shows as current; -1 unless exactly one does.
  int litDot() {
    int lit = -1, count = 0;
    for (int i = 0; i < int(scroll().dots.size()); ++i)
      if (scroll().dots[std::size_t(i)]->sprite == scroll().dotSprite[1]) lit = i, ++count;
    return count == 1 ? lit : -1;
  }
  InventoryWorld w;
};

TEST_F(InventoryStorageTest, TheDotsStandRightToLeftAndTheFirstPageIsCurrent) {
  launch();
  InventoryScroll& s = scroll();
  ASSERT_EQ(int(s.group.size()), kPages);
  ASSERT_EQ(int(s.dots.size()), kPages);
  EXPECT_EQ(int(w.find(kStorage + "/Dots")->transform().children().size()), kPages);
  for (int i = 0; i < kPages; ++i) {
    SCOPED_TRACE(i);
    const auto* dot = s.dots[std::size_t(i)]->entity().getComponent<furrow::ui::RectTransform>();
    // The dot of page i stands where the (pages - 1 - i)-th dot made was put: left to right as the pages.
    EXPECT_FLOAT_EQ(dot->anchoredPosition.x, -InventoryScroll::kDotPitch * float(kPages - 1 - i));
    EXPECT_EQ(s.group[std::size_t(i)].get(), w.find(kStorage + "/Panel/Page" + std::to_string(i)));
  }
  EXPECT_EQ(litDot(), 0);
  EXPECT_EQ(s.currentPage(), 0);
}

TEST_F(InventoryStorageTest, WhileDraggedThePageNearestTheCentreBecomesCurrent) {
  launch();
  scroll().StartDrag();
  struct Case {
    float panelX;
    int page;
  };
  // Pages rest 1500 apart: half way between two, the nearer one is taken.
  for (const Case c : {Case{-700.f, 0}, Case{-800.f, 1}, Case{-2900.f, 2}, Case{-5200.f, 3}, Case{-9000.f, 3},
                       Case{600.f, 0}, Case{-1600.f, 1}}) {
    SCOPED_TRACE(c.panelX);
    setPanelX(c.panelX);
    w.frames(1);
    EXPECT_EQ(scroll().currentPage(), c.page);
    EXPECT_EQ(litDot(), c.page);
    EXPECT_FLOAT_EQ(panel().anchoredPosition.x, c.panelX) << "nothing pulls the pages while they are held";
  }
}

TEST_F(InventoryStorageTest, OnceReleasedThePagesGlideUntilTheCurrentOneRestsInTheMiddle) {
  launch();
  scroll().StartDrag();
  setPanelX(-2600.f);
  w.frames(1);
  ASSERT_EQ(scroll().currentPage(), 2);
  scroll().End();
  const float y = panel().anchoredPosition.y;
  w.frames(1);
  const float step = 10.f * w.engine.time().deltaTime();
  EXPECT_NEAR(panel().anchoredPosition.x, -2600.f + (-3000.f + 2600.f) * step, 0.01f);
  w.frames(90);
  EXPECT_NEAR(panel().anchoredPosition.x, -3000.f, 0.01f);
  EXPECT_FLOAT_EQ(panel().anchoredPosition.y, y);
  EXPECT_NEAR(w.get<furrow::ui::RectTransform>(kStorage + "/Panel/Page2")->transform().position().x,
              w.get<furrow::ui::RectTransform>(kStorage + "/Center")->transform().position().x, 0.01f)
      << "page 2 rests in the middle";
  EXPECT_EQ(litDot(), 2);
}

TEST_F(InventoryStorageTest, ASwipeOnTheStoragePagesTurnsOnePageAndLeavesTheMenuPage) {
  launch();
  w.tap("Canvas/BottomBar/Option1");
  w.frames(60);
  // The list scrolled to its end, where the storage pages stand.
  w.get<furrow::ui::ScrollView>(kInventory.substr(0, kInventory.rfind('/')))->setVerticalNormalizedPosition(0.f);
  w.frames(1);
  const float menuPageX = w.rect("Canvas/Pages/Panel")->anchoredPosition.x;
  const furrow::Vec2 middle = w.centreOf(kStorage + "/Panel/Page0");
  ASSERT_LT(std::abs(middle.y), 1280.f) << "the storage pages are on screen";
  w.MenuWorld::press(middle + furrow::Vec2(400.f, 0.f));  // the pointer, not the panel's buttons
  for (int i = 1; i <= 10; ++i) w.moveTo(middle + furrow::Vec2(400.f - 120.f * float(i), 0.f));
  EXPECT_TRUE(scroll().dragging);
  EXPECT_EQ(scroll().currentPage(), 1);
  EXPECT_EQ(litDot(), 1);
  w.release();
  EXPECT_FALSE(scroll().dragging);
  w.frames(90);
  EXPECT_NEAR(panel().anchoredPosition.x, -1500.f, 0.01f);
  EXPECT_FLOAT_EQ(w.rect("Canvas/Pages/Panel")->anchoredPosition.x, menuPageX) << "the inventory page stays";
}

TEST(InventoryPricePlate, StandsOnTheFirstLockedPageOrIsGoneOnceEveryPageIsUnlocked) {
  struct Case {
    int pagesUnlocked;
    int page;  // -1: no plate
  };
  for (const Case c : {Case{0, 3}, Case{7, -1}}) {
    SCOPED_TRACE(c.pagesUnlocked);
    InventoryWorld w("PricePlate" + std::to_string(c.pagesUnlocked));
    launchWithUnlockedPages(w, c.pagesUnlocked);
    InventoryScript* script = w.get<InventoryScript>(kInventory);
    ASSERT_EQ(script->pagesUnlocked, c.pagesUnlocked);
    EXPECT_EQ(w.engine.find(kStorage + "/Panel/Purchase"), nullptr) << "the plate left its first place";
    for (int i = 0; i < kPages; ++i) {
      SCOPED_TRACE(i);
      furrow::Entity* plate = w.engine.find(kStorage + "/Panel/Page" + std::to_string(i) + "/Purchase");
      if (i != c.page) {
        EXPECT_EQ(plate, nullptr);
        continue;
      }
      ASSERT_NE(plate, nullptr);
      EXPECT_EQ(plate->transform().parent(), script->group[std::size_t(i)].get());
      EXPECT_EQ(plate->getComponent<furrow::ui::RectTransform>()->anchoredPosition, furrow::Vec2(0.f));
      auto* purchase = w.get<InventoryPurchase>(kStorage + "/Panel/Page3/Purchase/Price");
      EXPECT_EQ(purchase->parent.get(), plate);
      EXPECT_EQ(purchase->inventoryScript.get(), script);
      EXPECT_EQ(w.text(kStorage + "/Panel/Page3/Purchase/Price/Cost"), std::to_string(script->slotPurchaseCost));
    }
    if (c.page < 0) {
      EXPECT_EQ(script->purchaseGameObject.get(), nullptr) << "the price went with its plate";
    }
  }
}

}  // namespace
