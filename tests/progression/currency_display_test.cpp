// The menu's resource bar, the "not enough" warning and the flying currency icons.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/ui/image.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/scroll_view.h"
#include "platform/ui/text.h"
#include "progression/currency_addition.h"
#include "progression/insufficient_resources.h"
#include "progression/resource_holder.h"
#include "shell/player_attributes.h"
#include "shell/shell_world.h"

namespace {

// Builds a small menu from JSON and checks that profile values reach the resource bar, that
// warnings replace one another and that flying icons add to a counter. The fixture creates the
// profile first; a test then sets its fields and calls openMenu, which instantiates this canvas
// and runs a frame. Icons are spawned under that canvas and followed through entity references
// that turn empty once the icon is gone. The labels start at 999 and the experience bar at full,
// so a value left unwritten shows up as a mismatch.
const char* kBar = R"({"name": "Canvas", "components": [{"type": "Canvas"}, {"type": "RectTransform"}],
  "children": [
    {"name": "Bar", "components": [{"type": "RectTransform"}, {"type": "ResourceHolder",
      "harvestPoints": {"ref": "Bar/HP"}, "crystals": {"ref": "Bar/Crystals"}, "level": {"ref": "Bar/Level"},
      "energy": {"ref": "Bar/Energy"}, "expBar": {"ref": "Bar/Exp"}}],
     "children": [
      {"name": "HP", "components": [{"type": "RectTransform"}, {"type": "Text", "text": "999"}]},
      {"name": "Crystals", "components": [{"type": "RectTransform"}, {"type": "Text", "text": "999"}]},
      {"name": "Level", "components": [{"type": "RectTransform"}, {"type": "Text", "text": "999"}]},
      {"name": "Energy", "components": [{"type": "RectTransform"}, {"type": "Text", "text": "12/20"}]},
      {"name": "Exp", "components": [{"type": "RectTransform"}, {"type": "Image", "imageType": "Filled", "fillAmount": 1}]}]},
    {"name": "Holder", "components": [{"type": "RectTransform"}, {"type": "InsufficientResources",
      "insufficientPrefab": "Menu/InsufficientWarning", "insufficientSprite": ["Pics/NoCrystals", "Pics/NoHarvest"],
      "insufficientText": ["Not enough crystals", "Not enough harvest points"]}]},
    {"name": "Counter", "components": [{"type": "RectTransform", "anchoredPosition": [0, 1200]},
                                       {"type": "Text", "text": "100"}]}]})";

class CurrencyDisplayTest : public ::testing::Test {
 protected:
  // The fixed seed makes the engine's random choices repeat from run to run. The profile is
  // created before any canvas, so a test can fill in pa before the bar reads it.
  CurrencyDisplayTest() {
    w.engine.random().reseed(5);
    w.engine.instantiate(
        w.templ("T/Profile", R"({"name": "Shell", "components": [{"type": "PlayerAttributes"}]})"));
    pa = PlayerAttributes::pa;
  }
  furrow::Entity* openMenu() {
    canvas = w.engine.instantiate(w.templ("T/Bar", kBar));
    w.frames(1);
    return canvas;
  }
  furrow::ui::Text& text(const std::string& path) const {
    return *canvas->transform().find(path)->getComponent<furrow::ui::Text>();
  }
  /// A flying icon from the menu's template, aimed at the counter.
  furrow::EntityRef icon(int value) {
    // value and valueText are filled in before the next frame, so the icon has its amount and
    // target when it first updates. The caller gets a reference instead of a pointer because the
    // icon disappears during the test, and a reference can still be asked whether it exists.
    furrow::Entity* e = w.engine.instantiate(*w.engine.templates().get("Menu/CurrencyIcon"), canvas);
    auto* c = e->getComponent<CurrencyAddition>();
    c->value = value;
    c->valueText = &text("Counter");
    return e->ref();
  }

  test::ShellWorld w;
  PlayerAttributes* pa = nullptr;
  furrow::Entity* canvas = nullptr;
};

TEST_F(CurrencyDisplayTest, TheBarShowsTheProfileWhateverTheLabelsHeld) {
  pa->harvestPoints = 1234;
  pa->crystals = 56;
  pa->playerLevel = 7;
  // 30 of 120 experience points give 30 / 120 = 0.25, the fill expected below.
  pa->currExp = 30.f;
  pa->nextLevelExp = 120.f;
  openMenu();
  ASSERT_EQ(ResourceHolder::rh, canvas->transform().find("Bar")->getComponent<ResourceHolder>());
  EXPECT_EQ(text("Bar/HP").text, "1234");
  EXPECT_EQ(text("Bar/Crystals").text, "56");
  EXPECT_EQ(text("Bar/Level").text, "7");
  EXPECT_EQ(text("Bar/Energy").text, "12/20") << "energy is the battle pass's to write";
  EXPECT_FLOAT_EQ(canvas->transform().find("Bar/Exp")->getComponent<furrow::ui::Image>()->fillAmount, 0.25f);
  w.engine.destroy(canvas);
  w.frames(1);
  EXPECT_EQ(ResourceHolder::rh, nullptr);
}

TEST_F(CurrencyDisplayTest, SnapToSendsTheShopToItsBottomAndTheMenuToItsFirstPage) {
  // Content of 1600 by 1600 in a 400 by 400 view leaves 1200 units to scroll on both axes, so a
  // change on the wrong axis can be seen.
  auto view = [](const char* name) {
    return std::string(R"({"name": ")") + name +
           R"(", "components": [{"type": "RectTransform", "sizeDelta": [400, 400]},
        {"type": "ScrollView", "content": {"ref": ")" +
           name + R"(/Content"}}],
      "children": [{"name": "Content", "components": [{"type": "RectTransform", "sizeDelta": [1600, 1600]}]}]})";
  };
  furrow::Entity* c = w.engine.instantiate(w.templ("T/Pages", std::string(R"({"name": "Pages",
      "components": [{"type": "Canvas"}, {"type": "RectTransform"},
        {"type": "ResourceHolder", "shopScrollRect": {"ref": "Shop"}, "menuScrollRect": {"ref": "Menu"}}],
      "children": [)") + view("Shop") + ", " + view("Menu") + "]}"));
  w.frames(1);
  auto* shop = c->transform().find("Shop")->getComponent<furrow::ui::ScrollView>();
  auto* menu = c->transform().find("Menu")->getComponent<furrow::ui::ScrollView>();
  // Each view starts at the far end of the axis SnapTo should reset and halfway along the other.
  // The 0.5 would be lost if SnapTo wrote the whole position instead of one axis.
  shop->setNormalizedPosition({0.5f, 1.f});
  menu->setNormalizedPosition({1.f, 0.5f});
  c->getComponent<ResourceHolder>()->SnapTo();
  EXPECT_NEAR(shop->normalizedPosition().y, 0.f, 1e-4f);
  EXPECT_NEAR(shop->normalizedPosition().x, 0.5f, 1e-4f) << "only the shop's vertical position";
  EXPECT_NEAR(menu->normalizedPosition().x, 0.f, 1e-4f);
  EXPECT_NEAR(menu->normalizedPosition().y, 0.5f, 1e-4f) << "only the menu's horizontal position";
}

TEST_F(CurrencyDisplayTest, RepeatedWarningsLeaveOneOfTheRightKindWhichFadesAway) {
  openMenu();
  ASSERT_NE(InsufficientResources::ir, nullptr);
  furrow::Entity* holder = canvas->transform().find("Holder");
  // An entity marked for destruction can still be among the children, so it is skipped here.
  auto liveWarnings = [&] {
    std::vector<furrow::Entity*> live;
    for (furrow::Entity* c : holder->transform().children())
      if (!c->isDestroyPending()) live.push_back(c);
    return live;
  };
  struct Case {
    bool crystals;
    const char* sprite;
    const char* words;
  };
  // The second case changes the kind and the third repeats it, so replacement is tested both ways.
  // True expects the first sprite and text of the holder's lists, false the second.
  for (const Case& c : {Case{true, "Pics/NoCrystals", "Not enough crystals"},
                        Case{false, "Pics/NoHarvest", "Not enough harvest points"},
                        Case{false, "Pics/NoHarvest", "Not enough harvest points"}}) {
    InsufficientResources::ir->InsufficientWarning(c.crystals);
    w.frames(1);
    const auto live = liveWarnings();
    ASSERT_EQ(live.size(), 1u);
    // Unlike liveWarnings, this counts children marked for destruction too, so the replaced
    // warning must really be gone after one frame.
    EXPECT_EQ(holder->transform().childCount(), 1);
    EXPECT_EQ(live[0]->getComponent<furrow::ui::Image>()->sprite, c.sprite);
    EXPECT_EQ(live[0]->transform().find("Label")->getComponent<furrow::ui::Text>()->text, c.words);
  }
  w.frames(45 * 3);
  EXPECT_EQ(holder->transform().childCount(), 0) << "the warning's clip removes it";
  InsufficientResources::ir->InsufficientWarning(true);  // the one remembered is gone: nothing to destroy
  w.frames(1);
  EXPECT_EQ(liveWarnings().size(), 1u);
}

TEST_F(CurrencyDisplayTest, AnIconWorthNothingStillFliesAndLeavesTheNumber) {
  openMenu();
  // A value of 0 separates flight from payment: the icon goes through all its steps while the
  // counter stays at 100.
  const furrow::EntityRef e = icon(0);
  w.frames(1);
  auto* rect = e.get()->getComponent<furrow::ui::RectTransform>();
  w.frames(13);  // the appear clip ends after 0.3 s
  const float before = rect->anchoredPosition.y;
  w.frames(3);
  EXPECT_GT(rect->anchoredPosition.y, before) << "flying towards the counter";
  w.framesUntil([&] { return !e.get(); }, 100);
  EXPECT_FALSE(e.get()) << "gone after its reached clip";
  EXPECT_EQ(text("Counter").text, "100");
}

TEST_F(CurrencyDisplayTest, TwentyIconsAddTheirValuesOnceEach) {
  openMenu();
  std::vector<furrow::EntityRef> icons;
  // Seven icons carry 1 and thirteen carry 0, so the counter goes from 100 to 107. An icon
  // delivering twice, or one overwriting another's addition, would give a different number.
  for (int i = 0; i < 20; ++i)
    icons.push_back(icon(i < 7 ? 1 : 0));
  w.framesUntil(
      [&] { return std::none_of(icons.begin(), icons.end(), [](auto& r) { return bool(r.get()); }); }, 200);
  EXPECT_EQ(text("Counter").text, "107");
  w.frames(10);
  EXPECT_EQ(text("Counter").text, "107");
}

TEST_F(CurrencyDisplayTest, AnIconHeadsForTheCounterAndDeliversWithinReach) {
  openMenu();
  const furrow::EntityRef e = icon(3);
  w.frames(14);
  auto* rect = e.get()->getComponent<furrow::ui::RectTransform>();
  const furrow::Vec2 start = rect->anchoredPosition;
  float lastDistance = 1e9f;
  const furrow::Vec2 label(0.f, 1200.f);
  // Stops in the frame in which the number changes, or when the icon disappears. The distance may
  // stay equal between passes but not grow, with 0.001 allowed for rounding.
  while (e.get() && text("Counter").text == "100") {
    const float d = glm::length(rect->anchoredPosition - label);
    EXPECT_LE(d, lastDistance + 1e-3f);
    lastDistance = d;
    w.frames(1);
  }
  EXPECT_EQ(text("Counter").text, "103");
  EXPECT_LT(glm::length(rect->anchoredPosition - label), 300.f + 112.f)
      << "within the spread of the target when it delivers";
  EXPECT_GT(glm::length(rect->anchoredPosition - start), 800.f);
}

}  // namespace
