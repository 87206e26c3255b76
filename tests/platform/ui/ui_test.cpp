// The UI toolkit: rectangles on the reference canvas, routing of presses and drags, buttons, scroll
// views, sliders and the floating joystick, driven through the event system as a player would.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "platform/core/engine.h"
#include "platform/render/screen.h"
#include "platform/ui/button.h"
#include "platform/ui/canvas.h"
#include "platform/ui/event_system.h"
#include "platform/ui/floating_joystick.h"
#include "platform/ui/image.h"
#include "platform/ui/scroll_view.h"
#include "platform/ui/slider.h"
#include "platform/ui/snap_pager.h"
#include "platform/ui/text.h"
#include "platform/ui/ui_components.h"
#include "support/platform_world.h"

using furrow::Entity;
using furrow::Vec2;
using namespace furrow::ui;

namespace {

/// Records the operations buttons and events call.
class Probe : public furrow::Component {
  FURROW_COMPONENT(Probe)
 public:
  // Kept in call order. Tests compare the whole list, so a call too many fails as surely as a
  // missing one.
  std::vector<std::string> calls;
  void Clicked() { calls.push_back("Clicked"); }
  // The page goes into the record, so a test can tell which button made the call.
  void JumpTo(int page) { calls.push_back("JumpTo " + std::to_string(page)); }
  void StartDrag() { calls.push_back("StartDrag"); }
  void End() { calls.push_back("End"); }
  // Binds the operation names used in the JSON layouts to methods. A layout's "operation" has to
  // match one of these strings, and JumpTo also takes the int given there as "intValue".
  static void declareOperations(furrow::OperationList<Probe>& ops) {
    ops.add("Clicked", &Probe::Clicked);
    ops.add("JumpTo", &Probe::JumpTo);
    ops.add("StartDrag", &Probe::StartDrag);
    ops.add("End", &Probe::End);
  }
};

class UiTest : public ::testing::Test {
 protected:
  // The component types are registered here, before a test loads a layout that names them. Probe
  // belongs to this test alone, so it is added separately from the toolkit's own types.
  UiTest() : events(engine) {
    engine.log().setConsoleLevel(furrow::LogLevel::Error);
    engine.setService(&screen);  // 720 x 1280: 0.5 pixels per canvas unit when matching the width
    registerUiComponents(engine.components());
    engine.components().add<Probe>();
    engine.addSubsystem(&events);
    // The source hands out the fixture's pointer field whenever it is asked. Tests therefore play
    // the player by changing the field and running a frame.
    events.setPointerSource([this] { return pointer; });
  }
  // Every loader error for the path becomes a test failure of its own, so a slip in a layout shows
  // up in the loader's words.
  const furrow::Template& templ(const std::string& path, const std::string& json) {
    const furrow::Template* t = engine.templates().loadFromText(path, json);
    if (!t)
      for (const auto& e : engine.templates().errors(path))
        ADD_FAILURE() << e;
    return *t;
  }
  // One frame runs before the entity is returned, so tests start from a tree that has already been
  // through an update.
  Entity* build(const std::string& json) {
    Entity* e = engine.instantiate(templ("T/Ui", json));
    frame();
    return e;
  }
  // The step is fixed, so time in these tests is counted in frames: 45 frames are one second, 90
  // are two.
  void frame() { engine.runFrame(1.f / 45.f); }
  /// Presses at a canvas point (canvas units from the screen centre), holds for `frames`, releases.
  void tap(Vec2 canvasPoint, int frames = 1) {
    // press() and release() each run a frame of their own, so a tap with the default hold takes
    // three frames.
    press(canvasPoint);
    for (int i = 0; i < frames; ++i)
      frame();
    release();
  }
  void press(Vec2 canvasPoint) {
    pointer = {true, toScreen(canvasPoint)};
    frame();
  }
  void moveTo(Vec2 canvasPoint) {
    pointer.position = toScreen(canvasPoint);
    frame();
  }
  void release() {
    // The position stays as it was, so the release happens at the last point pressed or moved to.
    pointer.down = false;
    frame();
  }
  // (360, 640) is the middle of the 720 x 1280 screen, so {100, 0} becomes pixel (410, 640). Both
  // constants hold for that size only; after a test has resized the screen this no longer gives
  // the right point.
  static Vec2 toScreen(Vec2 canvasPoint) { return Vec2(360.f, 640.f) + canvasPoint * 0.5f; }

  // Declared before events, which is built from it; members are constructed in this order and
  // destroyed in reverse.
  furrow::Engine engine{test::platformFixtures()};
  furrow::Screen screen{720, 1280};
  EventSystem events;
  PointerSample pointer;
};

// In canvas units from the centre, Back covers x and y from -300 to 300 and Front covers x from 0
// to 200, y from -100 to 100, so Front lies wholly over Back. Panel sits apart, at y from 650 to
// 950, and has an image but no button. The two buttons call the same operation with different
// numbers, which tells them apart in the record.
constexpr const char* kTwoButtons = R"({
  "name": "Canvas", "components": [{"type": "Canvas"}, {"type": "RectTransform"}, {"type": "Probe"}],
  "children": [
    {"name": "Back", "components": [
      {"type": "RectTransform", "sizeDelta": [600, 600]}, {"type": "Image"},
      {"type": "Button", "onClick": [{"target": {"ref": "."}, "operation": "JumpTo", "argument": "int", "intValue": 1}]}]},
    {"name": "Front", "components": [
      {"type": "RectTransform", "sizeDelta": [200, 200], "anchoredPosition": [100, 0]}, {"type": "Image"},
      {"type": "Button", "onClick": [{"target": {"ref": "."}, "operation": "JumpTo", "argument": "int", "intValue": 2}]}],
     "children": [{"name": "Label", "components": [{"type": "RectTransform"}, {"type": "Text", "text": "Play"}]}]},
    {"name": "Panel", "components": [
      {"type": "RectTransform", "sizeDelta": [300, 300], "anchoredPosition": [0, 800]}, {"type": "Image"}]}
  ]})";

TEST_F(UiTest, ReferenceCanvasScalesToTheScreenAndAnchorsPlaceRectangles) {
  Entity* canvas = build(R"({"name": "Canvas", "components": [{"type": "Canvas"}, {"type": "RectTransform"}],
    "children": [{"name": "TopBar", "components": [{"type": "RectTransform", "anchorMin": [0, 1], "anchorMax": [1, 1],
                  "pivot": [0.5, 1], "sizeDelta": [0, 200]}]},
                 {"name": "Corner", "components": [{"type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [0, 0],
                  "pivot": [0, 0], "anchoredPosition": [40, 40], "sizeDelta": [100, 50]}]}]})");
  auto* c = canvas->getComponent<Canvas>();
  // 720 pixels over the canvas width of 1440 units give 0.5, and the height follows from it: 1280
  // / 0.5 = 2560 units.
  EXPECT_FLOAT_EQ(c->scaleFactor(), 0.5f);
  EXPECT_FLOAT_EQ(c->canvasSize().y, 2560.f);
  auto* bar = canvas->transform().find("TopBar")->getComponent<RectTransform>();
  // The anchors span the full width and sizeDelta adds 0, so the bar is as wide as the canvas.
  EXPECT_FLOAT_EQ(bar->size().x, 1440.f);
  // World corners are in screen pixels. Index 0 is the bottom left, 1 the top left, 2 the top
  // right. The bar's 200 units are 100 pixels here, so its lower edge is at 1280 - 100 = 1180.
  const auto corners = bar->worldCorners();
  EXPECT_NEAR(corners[1].y, 1280.f, 1e-3f) << "the bar hangs from the top of the screen";
  EXPECT_NEAR(corners[0].y, 1180.f, 1e-3f);
  EXPECT_NEAR(corners[2].x, 720.f, 1e-3f);
  auto* corner = canvas->transform().find("Corner")->getComponent<RectTransform>();
  // 40 units from the screen's corner are 20 pixels. The top edge in the next check is at (40 +
  // 50) * 0.5 = 45.
  EXPECT_NEAR(corner->worldCorners()[0].x, 20.f, 1e-3f);
  EXPECT_NEAR(corner->worldCorners()[2].y, 45.f, 1e-3f);

  screen.setSize(1440, 2960);  // the window grows: the same layout fills it
  frame();
  // At 1440 pixels wide the scale is 1, so the bar's 200 units are now 200 pixels.
  EXPECT_NEAR(bar->worldCorners()[0].y, 2960.f - 200.f, 1e-3f);
}

// Rectangles of different parents put at screen points one after another, as the health bars and the
// damage numbers are: each lands on its point (plus its offset in canvas units), whichever parent
// was placed in last, and a parent that moved is seen at once.
TEST_F(UiTest, RectanglesPutAtScreenPointsLandThereWhateverTheirParent) {
  Entity* canvas = build(R"({"name": "Canvas", "components": [{"type": "Canvas"}, {"type": "RectTransform"}],
    "children": [{"name": "Number", "components": [{"type": "RectTransform", "sizeDelta": [100, 50]}]},
                 {"name": "Panel", "components": [{"type": "RectTransform", "sizeDelta": [600, 600],
                  "anchoredPosition": [200, 300]}],
                  "children": [{"name": "Bar", "components": [{"type": "RectTransform", "pivot": [0, 0.5]}]}]}]})");
  auto* number = canvas->transform().find("Number")->getComponent<RectTransform>();
  auto* panel = canvas->transform().find("Panel")->getComponent<RectTransform>();
  auto* bar = canvas->transform().find("Panel/Bar")->getComponent<RectTransform>();
  // A rectangle's transform stands at its pivot, so the same measure works for Bar, whose pivot is
  // on its left edge, and for Number, which keeps the default.
  auto at = [](RectTransform* r) { return Vec2(r->transform().position()); };
  const Vec2 offset(40.f, 100.f);  // canvas units: 20 and 50 pixels
  struct Step {
    RectTransform* r;
    Vec2 screen;
  };
  // The steps switch parent each time, and Panel is off centre. Anything kept from the parent
  // before would put the next rectangle in the wrong place. The first step, for example, must land
  // at (100 + 20, 200 + 50) = (120, 250).
  for (const Step& s : {Step{number, {100, 200}}, Step{bar, {300, 900}}, Step{number, {500, 100}},
                        Step{bar, {50, 60}}}) {
    s.r->setScreenPosition(s.screen, offset);
    EXPECT_NEAR(glm::length(at(s.r) - (s.screen + offset * 0.5f)), 0.f, 1e-3f);
  }
  // No frame runs between this move and the placing below, so the placing cannot count on a layout
  // pass to bring the new parent position in.
  panel->setAnchoredPosition({-100.f, 0.f});
  bar->setScreenPosition(Vec2(300, 900));
  EXPECT_NEAR(glm::length(at(bar) - Vec2(300, 900)), 0.f, 1e-3f) << "after its parent moved";
  frame();  // the layout pass keeps what the placing made of anchoredPosition
  EXPECT_NEAR(glm::length(at(bar) - Vec2(300, 900)), 0.f, 1e-3f);
  // Number hangs from the canvas and not from Panel, so Panel's move must leave it at (520, 150),
  // where it was last put.
  EXPECT_NEAR(glm::length(at(number) - (Vec2(500, 100) + offset * 0.5f)), 0.f, 1e-3f);
}

// Placing remembers the matrices of the last parent placed in, by the poses from that parent up to
// the canvas: a canvas rescaled to a new screen, above a parent that stayed, is seen at once too.
TEST_F(UiTest, RectanglesPutAtScreenPointsLandThereAfterTheCanvasAboveTheirParentChanged) {
  Entity* canvas = build(R"({"name": "Canvas", "components": [{"type": "Canvas"}, {"type": "RectTransform"}],
    "children": [{"name": "Panel", "components": [{"type": "RectTransform", "sizeDelta": [600, 600],
                  "anchoredPosition": [200, 300]}],
                  "children": [{"name": "Number", "components": [{"type": "RectTransform"}]}]}]})");
  auto* number = canvas->transform().find("Panel/Number")->getComponent<RectTransform>();
  const Vec2 offset(40.f, 100.f);
  number->setScreenPosition(Vec2(300, 900), offset);
  // At half a pixel per unit the offset (40, 100) adds 20 and 50 pixels to (300, 900).
  EXPECT_NEAR(glm::length(Vec2(number->transform().position()) - Vec2(320, 950)), 0.f, 1e-3f);
  // The centre moves from (360, 640) to (720, 1280) while Panel's own numbers stay the same. A
  // check of the direct parent alone would find nothing changed and reuse the old matrices.
  screen.setSize(1440, 2560);  // one pixel per canvas unit now, the canvas's centre elsewhere
  frame();
  number->setScreenPosition(Vec2(300, 900), offset);
  // The same offset now counts in full: 300 + 40 and 900 + 100.
  EXPECT_NEAR(glm::length(Vec2(number->transform().position()) - Vec2(340, 1000)), 0.f, 1e-3f);
}

// A rectangle's size follows its parent's through its anchors only: with both anchors at one point it
// is its sizeDelta whatever the parent's size, and with anchors apart it takes their share of it.
TEST_F(UiTest, ARectangleFollowsItsParentsSizeThroughItsAnchorsOnly) {
  Entity* canvas = build(R"({"name": "Canvas", "components": [{"type": "Canvas"}, {"type": "RectTransform"}],
    "children": [{"name": "Panel", "components": [{"type": "RectTransform", "sizeDelta": [600, 400]}],
      "children": [
        {"name": "Point", "components": [{"type": "RectTransform", "anchorMin": [0.2, 0.2], "anchorMax": [0.2, 0.2],
                                          "sizeDelta": [100, 50]}]},
        {"name": "Wide", "components": [{"type": "RectTransform", "anchorMin": [0, 0.5], "anchorMax": [1, 0.5],
                                         "sizeDelta": [-20, 50]}]},
        {"name": "Flat", "components": [{"type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [0, 1],
                                         "sizeDelta": [100, 0]}]}]}]})");
  auto* panel = canvas->transform().find("Panel")->getComponent<RectTransform>();
  struct Case {
    const char* name;
    Vec2 inSmall, inLarge;
  };
  // Along each axis the size is the anchors' share of the parent plus sizeDelta. Wide spans the
  // whole width: 600 - 20 = 580, then 1000 - 20 = 980. Flat spans the whole height, 400 and then
  // 700, with its width fixed at 100. Point has no span, so only its sizeDelta counts.
  const Case cases[] = {{"Point", {100, 50}, {100, 50}}, {"Wide", {580, 50}, {980, 50}}, {"Flat", {100, 400}, {100, 700}}};
  for (const Case& c : cases) {
    auto* r = canvas->transform().find(std::string("Panel/") + c.name)->getComponent<RectTransform>();
    // Set anew for each case, because the case before left the panel large. No frame runs before
    // size() is read, so a changed parent has to count at once.
    panel->setSizeDelta({600, 400});
    EXPECT_EQ(r->size(), c.inSmall) << c.name;
    panel->setSizeDelta({1000, 700});
    EXPECT_EQ(r->size(), c.inLarge) << c.name;
  }
}

TEST_F(UiTest, APressGoesToTheTopmostButtonOnlyAndClicksOnRelease) {
  Entity* canvas = build(kTwoButtons);
  auto* probe = canvas->getComponent<Probe>();
  tap({100, 0});  // over both buttons: the front one (drawn later) takes it
  EXPECT_THAT(probe->calls, ::testing::ElementsAre("JumpTo 2"));
  tap({-200, 0});  // only the back button there
  EXPECT_THAT(probe->calls, ::testing::ElementsAre("JumpTo 2", "JumpTo 1"));
  tap({0, 800});      // a plain panel: no button
  tap({600, -1000});  // nothing at all
  // Still the two calls from before: neither the panel nor the empty spot added one.
  EXPECT_EQ(probe->calls.size(), 2u);
}

TEST_F(UiTest, TheUnderThePointerQueryListsEveryHitTopmostFirstAndKeepsDisabledButtons) {
  Entity* canvas = build(kTwoButtons);
  auto* front = canvas->transform().find("Front")->getComponent<Button>();
  // Switched off before the press, so the test shows whether a disabled button still stands in the
  // way of the one behind it.
  front->setInteractable(false);
  pointer = {true, toScreen({100, 0})};
  frame();
  // True only in the frame in which the pointer went down; after the release frame below it is
  // false again.
  EXPECT_TRUE(events.pressedThisFrame());
  const auto hits = events.raycastAll(toScreen({100, 0}));
  ASSERT_EQ(hits.size(), 2u) << "the label is no raycast target";
  EXPECT_EQ(hits[0]->entity().name(), "Front");
  EXPECT_EQ(hits[1]->entity().name(), "Back");
  EXPECT_NE(hits[0]->entity().getComponent<Button>(), nullptr)
      << "a non-interactable button is still a button";
  release();
  // Back lies under the same point and is still active, yet it was not called: the disabled Front
  // takes the press and does not let it through.
  EXPECT_TRUE(canvas->getComponent<Probe>()->calls.empty()) << "a non-interactable button does nothing";
  EXPECT_FALSE(events.pressedThisFrame());
}

TEST_F(UiTest, RootCanvasesDrawAndTakeThePointerBySortOrderNotByCreation) {
  // A root canvas with one panel in the middle of the screen.
  auto canvas = [&](const std::string& name, int sortOrder, bool active) {
    // Each canvas's panel is named after it, so a hit on "TopPanel" tells which canvas was
    // reached. All panels have the same size and place, which leaves only the canvas order to
    // decide.
    const std::string json = R"({"name": ")" + name + R"(", "active": )" + (active ? "true" : "false") +
                             R"(, "components": [{"type": "Canvas", "sortOrder": )" +
                             std::to_string(sortOrder) +
                             R"(}, {"type": "RectTransform"}], "children": [{"name": ")" + name +
                             R"(Panel", "components": [{"type": "RectTransform", "sizeDelta": [400, 400]},
                             {"type": "Image"}]}]})";
    // Each canvas is loaded under a path of its own, so the four layouts stay separate templates.
    engine.instantiate(templ("T/" + name, json));
  };
  canvas("Top", 5, true);
  // Its 9 is the highest order, so it would come last in drawing and first in hits if inactive
  // canvases were counted.
  canvas("Hidden", 9, false);
  canvas("Bottom", -1, true);
  canvas("Middle", 5, true);  // ties keep the order of creation
  frame();
  std::vector<std::string> drawn, hit;
  for (const Canvas* c : activeRootCanvases(engine))
    drawn.push_back(c->entity().name());
  for (const auto* g : events.raycastAll(toScreen({0, 0})))
    hit.push_back(g->entity().name());
  // Drawing runs from the back to the front, -1 and then the two fives, while hits are listed the
  // other way round. Middle was created after Top, so it is drawn over it and is hit first.
  EXPECT_THAT(drawn, ::testing::ElementsAre("Bottom", "Top", "Middle"));
  EXPECT_THAT(hit, ::testing::ElementsAre("MiddlePanel", "TopPanel", "BottomPanel"));
}

TEST_F(UiTest, AButtonShowsItsPressedLookWhileHeld) {
  Entity* canvas = build(kTwoButtons);
  auto* back = canvas->transform().find("Back");
  press({-200, 0});
  EXPECT_TRUE(back->getComponent<Button>()->isPressed());
  // The pressed look darkens the image's colour, and red stands in for all of it. One frame after
  // the release it must be exactly 1 again.
  EXPECT_LT(back->getComponent<Image>()->drawColor().r, 1.f);
  release();
  EXPECT_FLOAT_EQ(back->getComponent<Image>()->drawColor().r, 1.f);
}

// The content is 7200 units wide, five pages of 1440 behind a view one page wide. It hangs from
// the view's left edge, so its x is 0 on the first page, -1440 on the second and -5760 at the far
// end. The button sits at 720, the middle of the first page, which is the centre of the canvas.
constexpr const char* kPager = R"({
  "name": "Canvas", "components": [{"type": "Canvas"}, {"type": "RectTransform"}, {"type": "Probe"}],
  "children": [{"name": "Pager", "components": [
      {"type": "RectTransform", "sizeDelta": [1440, 1000]}, {"type": "Image"},
      {"type": "ScrollView", "content": {"ref": "Pager/Content"}, "vertical": false,
       "onBeginDrag": [{"target": {"ref": "."}, "operation": "StartDrag"}],
       "onEndDrag": [{"target": {"ref": "."}, "operation": "End"}]}],
    "children": [{"name": "Content", "components": [
      {"type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [0, 1], "pivot": [0, 0.5], "sizeDelta": [7200, 0]}],
      "children": [{"name": "Page0Button", "components": [
        {"type": "RectTransform", "anchorMin": [0, 0.5], "anchorMax": [0, 0.5], "anchoredPosition": [720, 0],
         "sizeDelta": [400, 400]}, {"type": "Image"},
        {"type": "Button", "onClick": [{"target": {"ref": "."}, "operation": "Clicked"}]}]}]}]}]})";

TEST_F(UiTest, ADragOnAButtonInsideAScrollViewScrollsAndCancelsTheClick) {
  Entity* canvas = build(kPager);
  auto* view = canvas->transform().find("Pager")->getComponent<ScrollView>();
  auto* content = canvas->transform().find("Pager/Content")->getComponent<RectTransform>();
  press({0, 0});  // on the page's button
  // Ten moves of 40 units, one per frame. The first only starts the drag and the content follows
  // the other nine, hence the -360 below. 40 units in 1/45 s are 1800 units per second, so the
  // check for faster than 1000 leaves ample room.
  for (int x = -40; x >= -400; x -= 40)
    moveTo({float(x), 0});
  EXPECT_TRUE(view->isDragging());
  EXPECT_NEAR(content->anchoredPosition.x, -360.f, 1.f) << "follows the pointer from where the drag began";
  EXPECT_LT(view->velocity().x, -1000.f) << "dragging leftwards fast";
  release();
  EXPECT_THAT(canvas->getComponent<Probe>()->calls, ::testing::ElementsAre("StartDrag", "End"))
      << "the drag events ran their actions and the button did not click";

  // A fling glides on and slows down by the deceleration rate.
  const float v0 = view->velocity().x;
  const float x0 = content->anchoredPosition.x;
  for (int i = 0; i < 45; ++i)
    frame();
  EXPECT_LT(content->anchoredPosition.x, x0 - 100.f);
  // 45 frames are one second, after which 0.135 of the speed is left. Even at 1800 units per
  // second such a glide covers under 800 units, far from the end of the content at -5760, so the
  // edge does not disturb the figure.
  EXPECT_NEAR(view->velocity().x, v0 * 0.135f, std::abs(v0) * 0.05f);
}

TEST_F(UiTest, APagedScrollViewSnapsToTheNearestPageOnceItIsSlowEnough) {
  Entity* canvas = build(kPager);
  Entity* pagerEntity = canvas->transform().find("Pager");
  auto* pager = pagerEntity->addComponent<SnapPager>();
  // Page width and count have to match the layout: 5 * 1440 is the content's 7200.
  pager->pageWidth = 1440.f;
  pager->pageCount = 5;
  auto* view = pagerEntity->getComponent<ScrollView>();
  auto* content = canvas->transform().find("Pager/Content")->getComponent<RectTransform>();
  // Left alone, a fling of 6000 that keeps 0.135 of its speed each second would cover about 2600
  // units, nearly two pages, so it has to end beyond the first one.
  view->setVelocity({-6000.f, 0.f});  // a fling to the left
  frame();
  EXPECT_LT(view->velocity().x, -2000.f) << "still gliding: the pager waits";
  // Starts at 1 for the frame already run above.
  int frames = 1;
  // Page 0 does not count as settled, because the fling has yet to leave it. The cap of 300 frames
  // ends the loop if the pager never comes to rest, and the checks below then fail.
  while (frames < 300 &&
         (content->anchoredPosition.x != -1440.f * float(pager->page()) || pager->page() == 0)) {
    frame();
    ++frames;
  }
  EXPECT_GE(pager->page(), 1) << "the fling carried it past the first page";
  // Compared exactly, without a tolerance: the pager has to put the content on the page and not
  // merely come ever closer.
  EXPECT_EQ(content->anchoredPosition.x, -1440.f * float(pager->page())) << "settled exactly on a page";
  EXPECT_LT(frames, 200);
  pager->JumpTo(3);
  // Two seconds for the move to page 3, at -4320.
  for (int i = 0; i < 90; ++i)
    frame();
  EXPECT_EQ(content->anchoredPosition.x, -1440.f * 3);
}

TEST_F(UiTest, TheScrollViewsNormalisedPositionAndElasticEdge) {
  Entity* canvas = build(kPager);
  auto* view = canvas->transform().find("Pager")->getComponent<ScrollView>();
  auto* content = canvas->transform().find("Pager/Content")->getComponent<RectTransform>();
  EXPECT_NEAR(view->normalizedPosition().x, 0.f, 1e-4f);
  view->setHorizontalNormalizedPosition(1.f);
  // The full range is the content's width less the view's, 5760 units, since the view always shows
  // one page of it.
  EXPECT_NEAR(content->anchoredPosition.x, -(7200.f - 1440.f), 0.01f);
  view->setHorizontalNormalizedPosition(0.f);
  // Dragging past the start stretches less than the pointer moved, then springs back.
  press({0, 0});
  // The content is at its start, so a pull to the right has nothing left to scroll to and goes
  // straight into the elastic stretch.
  moveTo({200, 0});
  moveTo({400, 0});
  EXPECT_GT(content->anchoredPosition.x, 0.f);
  EXPECT_LT(content->anchoredPosition.x, 380.f);
  release();
  // One second for the spring to bring the content back to within a unit of the edge.
  for (int i = 0; i < 45; ++i)
    frame();
  EXPECT_NEAR(content->anchoredPosition.x, 0.f, 1.f);
}

TEST_F(UiTest, ASliderClampsItsValueAndFillsUpToIt) {
  Entity* canvas = build(R"({"name": "Canvas", "components": [{"type": "Canvas"}, {"type": "RectTransform"}],
    "children": [{"name": "Bar", "components": [{"type": "RectTransform", "sizeDelta": [1000, 50]},
        {"type": "Image"}, {"type": "Slider", "minValue": 0, "maxValue": 200, "fillRect": {"ref": "Bar/Fill"}}],
      "children": [{"name": "Fill", "components": [{"type": "RectTransform", "sizeDelta": [0, 0]}, {"type": "Image"}]}]}]})");
  auto* slider = canvas->transform().find("Bar")->getComponent<Slider>();
  auto* fill = canvas->transform().find("Bar/Fill")->getComponent<RectTransform>();
  slider->setValue(50.f);
  // 50 of 200 is a quarter, and a quarter of the bar's 1000 units is 250.
  EXPECT_NEAR(fill->size().x, 250.f, 1e-3f);
  slider->setValue(500.f);
  // 500 lies beyond maxValue and is cut to it, not refused.
  EXPECT_FLOAT_EQ(slider->value, 200.f);
  // The bar runs from -500 to 500, so -250 is a quarter of the way from its left end: 50 on a
  // scale up to 200.
  tap({-250, 0});  // a quarter along
  EXPECT_NEAR(slider->value, 50.f, 0.5f);
}

// The area covers the full width and the lower 0.6 of the canvas, 1536 of 2560 units, so it
// reaches up to y = 256 from the centre. Its image is fully transparent and still takes presses.
// The background is 400 wide, which makes 200 units a full push, and the dead zone of 0.2 ends at
// 40 units.
constexpr const char* kJoystick = R"({
  "name": "Canvas", "components": [{"type": "Canvas"}, {"type": "RectTransform"}, {"type": "Probe"}],
  "children": [{"name": "Floating Joystick", "components": [
      {"type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [1, 0.6], "sizeDelta": [0, 0]},
      {"type": "Image", "color": [1, 1, 1, 0]},
      {"type": "FloatingJoystick", "background": {"ref": "Floating Joystick/Background"},
       "handle": {"ref": "Floating Joystick/Background/Handle"}, "deadZone": 0.2,
       "onRelease": [{"target": {"ref": "."}, "operation": "Clicked"}]}],
    "children": [{"name": "Background", "components": [{"type": "RectTransform", "sizeDelta": [400, 400]}, {"type": "Image"}],
      "children": [{"name": "Handle", "components": [{"type": "RectTransform", "sizeDelta": [160, 160]}, {"type": "Image"}]}]}]}]})";

TEST_F(UiTest, TheFloatingJoystickAppearsUnderThePressAndGivesClampedValues) {
  Entity* canvas = build(kJoystick);
  Entity* area = canvas->transform().find("Floating Joystick");
  auto* stick = area->getComponent<FloatingJoystick>();
  Entity* bg = area->transform().find("Background");
  EXPECT_FALSE(bg->activeSelf()) << "hidden until pressed";
  press({-300, -600});
  EXPECT_TRUE(bg->activeSelf());
  // The background comes to the pressed point itself, so a press starts with the stick at rest
  // wherever the thumb lands.
  EXPECT_NEAR(bg->transform().position().x, toScreen({-300, -600}).x, 0.01f);
  struct Case {
    Vec2 offset;
    Vec2 want;
  };
  // Offsets count from the pressed point and are divided by 200: 100 gives 0.5, with nothing taken
  // off for the dead zone. 600 is cut to length 1. 30 gives 0.15, below the dead zone, and so 0.
  // (-300, 400) is 500 long and keeps its direction as (-0.6, 0.8).
  for (const Case c : {Case{{100, 0}, {0.5f, 0}}, Case{{0, -200}, {0, -1}}, Case{{0, 600}, {0, 1}},
                       Case{{30, 0}, {0, 0}}, Case{{-300, 400}, {-0.6f, 0.8f}}}) {
    // All cases belong to one press. Even after a move 600 units away, the next offset still
    // counts from where the press began.
    moveTo(Vec2(-300, -600) + c.offset);
    EXPECT_NEAR(stick->Horizontal(), c.want.x, 1e-3f) << c.offset.x << "," << c.offset.y;
    EXPECT_NEAR(stick->Vertical(), c.want.y, 1e-3f) << c.offset.x << "," << c.offset.y;
  }
  release();
  EXPECT_EQ(stick->value(), Vec2(0.f));
  EXPECT_FALSE(bg->activeSelf());
  EXPECT_THAT(canvas->getComponent<Probe>()->calls, ::testing::ElementsAre("Clicked"))
      << "release ran its actions";
  // Both keys together make a vector of length 1.414, which is cut to 1, leaving 0.7071 on each
  // axis.
  stick->setKeyAxes({1, 1});
  EXPECT_NEAR(stick->Horizontal(), 0.7071f, 1e-3f) << "keys give the same values, diagonals normalised";
  tap({0, 1100});  // above the joystick's area: nothing happens
  // Only the earlier release is on record: a press that starts outside the area must not run the
  // release actions either.
  EXPECT_EQ(canvas->getComponent<Probe>()->calls.size(), 1u);
}

}  // namespace
