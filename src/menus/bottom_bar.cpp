/*
 * Drives a five-page menu: onUpdate moves the page panel, Select animates the bar. End and JumpTo
 * set flags that onUpdate works through over later frames: pick the nearest page after a drag,
 * glide to the page, then stop exactly on it. groupShortDist is the page the panel heads for,
 * currentOption the one the bar shows, and both a drag and a tap reach the bar through Select.
 * onStart must run first, since Select reads the box positions it computes.
 */
#include "menus/bottom_bar.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "platform/core/engine.h"
#include "platform/core/entity.h"
#include "platform/ui/button.h"

using furrow::Ref;
using furrow::Routine;
using furrow::Vec2;
using furrow::ui::RectTransform;
using furrow::ui::ScrollView;
namespace wait = furrow::wait;

namespace {
/// Gap between two boxes of the bar.
constexpr float kGap = 12.f;
/// Above this speed a fling is left to run before a page is chosen.
constexpr float kSnapSpeed = 2000.f;
/// The glide to a page: lerp factor per second, and how close counts as there.
constexpr float kGlideFactor = 15.f;
constexpr float kSettleDistance = 0.5f;
/// Icons: sideways glide, rise and growth per second, and their two looks.
constexpr float kShiftSpeed = 1500.f;
constexpr float kExpandSpeed = 1000.f;
constexpr float kRiseSpeed = 400.f;
constexpr float kGrowSpeed = 10.f;
constexpr float kBigY = 80.f, kBigScale = 1.4f;
constexpr float kSmallY = 20.f, kSmallScale = 0.8f;
/// The selection bar's acceleration, units per second per second.
constexpr float kBarAcceleration = 10000.f;

// Leaves y alone, because an icon can slide sideways in ImageShift while ImageShrink is still
// lowering it.
void setX(RectTransform& rt, float x) {
  rt.setAnchoredPosition(Vec2(x, rt.anchoredPosition.y));
}

void setButtonInteractable(RectTransform* rt, bool on) {
  if (!rt) return;
  if (auto* b = rt->entity().getComponent<furrow::ui::Button>()) b->setInteractable(on);
}
}  // namespace

float BottomBar::dt() const {
  return engine().time().deltaTime();
}

// Starts on page 2, matching the initial groupShortDist and currentOption. atPosition keeps
// onUpdate from moving the panel until a drag or a jump.
void BottomBar::onStart() {
  atPosition = true;
  setButtonInteractable(option[2].get(), false);

  const float W = widthOfSmallBox;
  const auto* own = entity().getComponent<RectTransform>();
  const float S = own ? own->size().x : 0.f;
  for (int i = 0; i < kPages; ++i) {
    const float fi = float(i);
    bigBoxAnchoredPosition[std::size_t(i)] = Vec2((W + kGap) * float(i - 2), 0.f);
    // Centres of the small boxes packed from the left edge and, on the next line, from the right.
    // In a bar 1440 wide, boxes 0 and 1 sit at -605 and -363, boxes 4 and 3 at 605 and 363.
    smallBoxToLeft[std::size_t(i)] = Vec2(W * fi + (W - S) / 2.f + kGap * fi, 0.f);
    smallBoxToRight[std::size_t(4 - i)] = Vec2((S - W) / 2.f - W * fi - kGap * fi, 0.f);
  }

  if (RectTransform* p = panel.get()) setX(*p, restX(2));
  if (ScrollView* s = sRect.get()) s->setHorizontalNormalizedPosition(0.5f);
}

void BottomBar::onUpdate() {
  ScrollView* s = sRect.get();
  RectTransform* p = panel.get();
  if (!s || !p) return;

  // One phase runs per frame, in the order search, glide, stop. At 60 frames a second the glide
  // covers a quarter of the remaining way each frame.
  if (glm::length(s->velocity()) <= kSnapSpeed) {
    if (findingPosition) {
      findingPosition = false;
      const float centerX = center.get() ? center->transform().position().x : 0.f;
      float nearest = std::numeric_limits<float>::max();
      for (int i = 0; i < kPages; ++i) {
        const furrow::Entity* page = group[std::size_t(i)].get();
        distance[std::size_t(i)] = page ? std::abs(centerX - page->transform().position().x)
                                        : std::numeric_limits<float>::max();
        nearest = std::min(nearest, distance[std::size_t(i)]);
      }
      // The comparison can be exact because nearest is a copy of one of these values. Of pages
      // equally near, the one with the highest index wins.
      for (int i = 0; i < kPages; ++i)
        if (distance[std::size_t(i)] == nearest && i != groupShortDist) groupShortDist = i;
      Select(groupShortDist);
    } else if (adjusting) {
      const float target = restX(groupShortDist);
      const float x = p->anchoredPosition.x;
      setX(*p, x + (target - x) * std::min(1.f, kGlideFactor * dt()));
      if (std::abs(p->anchoredPosition.x - target) < kSettleDistance) adjusting = false;
    } else if (!atPosition) {
      // Runs once after the glide: it ends any leftover scroll speed and removes the last fraction
      // under half a unit.
      atPosition = true;
      s->setVelocity(Vec2(0.f));
      setX(*p, restX(groupShortDist));
    }
  }

  // While the pages follow the finger (or glide on after a fling), the selection bar follows them:
  // page 2 puts it at 0, each page one step of 240 along.
  if ((dragging || findingPosition) && selectedBar.get())
    setX(*selectedBar, (p->anchoredPosition.x - restX(2)) / -7.5f);
}

// atPosition is set although the panel is moving: it switches off the final placing in onUpdate,
// which would otherwise pull the panel back under the finger.
void BottomBar::StartDrag() {
  dragging = true;
  adjusting = false;
  findingPosition = false;
  atPosition = true;
}

void BottomBar::End() {
  dragging = false;
  adjusting = true;
  findingPosition = true;
  atPosition = false;
}

// The page is given, so groupShortDist is set here and not by distance. A number outside 0 to 4 is
// logged and changes nothing.
void BottomBar::JumpTo(int selected) {
  if (selected < 0 || selected >= kPages) {
    engine().log().warning("BottomBar: no page " + std::to_string(selected));
    return;
  }
  Select(selected);
  groupShortDist = selected;
  adjusting = true;
  atPosition = false;
}

float BottomBar::optionX(int i) const {
  const RectTransform* rt = option[std::size_t(i)].get();
  return rt ? rt->anchoredPosition.x : 0.f;
}

void BottomBar::setOptionX(int i, float x) {
  if (RectTransform* rt = option[std::size_t(i)].get()) setX(*rt, x);
}

void BottomBar::shift(RectTransform* rt, float x) {
  if (rt) startRoutine(ImageShift(x, Ref<RectTransform>(rt)));
}

void BottomBar::Select(int selected) {
  if (selected < 0 || selected >= kPages) return;
  const float targetX = bigBoxAnchoredPosition[std::size_t(selected)].x;

  // Two MoveTo routines would share barSpeed and pull the bar to different targets. The move
  // starts even for the current page, because a short drag that falls back to it has shifted the
  // bar.
  if (isMoving) stopRoutine(moveCoroutine);
  moveCoroutine = startRoutine(MoveTo(targetX));

  if (selected == currentOption) return;

  // Must come before currentOption changes, as it switches the old button back on.
  setButtonInteractable(option[std::size_t(currentOption)].get(), true);
  setButtonInteractable(option[std::size_t(selected)].get(), false);

  // The list of the page being left goes back to its top.
  ScrollView* leftList = currentOption == 0   ? shopScrollRect.get()
                         : currentOption == 1 ? inventoryScrollRect.get()
                         : currentOption == 3 ? skillScrollRect.get()
                                              : nullptr;
  if (leftList) startRoutine(ResetScrollRect(Ref<ScrollView>(leftList)));

  currentOption = selected;
  // Stops the old icon's growth, which would otherwise fight the ImageShrink started for it below.
  if (isExpanding) stopRoutine(expandCoroutine);
  if (RectTransform* icon = optionImage[std::size_t(selected)].get())
    expandCoroutine = startRoutine(ImageExpand(Ref<RectTransform>(icon), targetX));
  for (int i = 0; i < kPages; ++i)
    if (i != selected)
      if (RectTransform* icon = optionImage[std::size_t(i)].get())
        startRoutine(ImageShrink(Ref<RectTransform>(icon)));

  // The small boxes pack to the left and right of the big one; buttons jump, icons and separators glide.
  const float W = widthOfSmallBox;
  const float bigHalf = selectedBar.get() ? selectedBar->size().x / 2.f : 0.f;
  auto icon = [&](int i) { return optionImage[std::size_t(i)].get(); };
  auto separator = [&](int i) { return bar[std::size_t(i)].get(); };
  if (selected == 2) {
    // Two boxes on each side. Buttons are placed first, because icons and separators take their
    // targets from optionX. In a bar 1440 wide, separator 0 goes to -605 + 115 + 8 = -482.
    for (int k = 0; k < 2; ++k) {
      setOptionX(k, smallBoxToLeft[std::size_t(k)].x);
      setOptionX(k + 3, smallBoxToRight[std::size_t(k + 3)].x);
      shift(icon(k), optionX(k));
      shift(icon(k + 3), optionX(k + 3));
      shift(separator(k), optionX(k) + W / 2.f + 8.f);
      shift(separator(k + 2), optionX(k + 3) - W / 2.f - 8.f);
    }
  } else if (selected >= 3) {
    for (int j = selected - 1; j >= 0; --j) {
      setOptionX(j, smallBoxToLeft[std::size_t(j)].x);
      shift(icon(j), optionX(j));
    }
    // Separator i stands 6 units before the left edge of box i + 1. For page 3 and a big box 472
    // wide, separator 2 goes to 242 - 236 - 6 = 0.
    for (int i = 0; i < 4; ++i) {
      const float leftEdge = i + 1 == selected ? targetX - bigHalf : optionX(i + 1) - W / 2.f;
      shift(separator(i), leftEdge - 6.f);
    }
    shift(icon(4), optionX(4));
  } else {
    for (int j = selected + 1; j < kPages; ++j) {
      setOptionX(j, smallBoxToRight[std::size_t(j)].x);
      shift(icon(j), optionX(j));
    }
    for (int i = 0; i < 4; ++i) {
      const float rightEdge = i == selected ? targetX + bigHalf : optionX(i) + W / 2.f;
      shift(separator(i), rightEdge + 6.f);
    }
    shift(icon(0), optionX(0));
  }
}

// Moves at the current speed and raises it afterwards; from 1000 to the limit of 5000 takes 0.4 s.
void BottomBar::Move(int direction) {
  RectTransform* rt = selectedBar.get();
  if (!rt) return;
  setX(*rt, rt->anchoredPosition.x + barSpeed * dt() * float(direction));
  if (barSpeed < barMaxSpeed) barSpeed = std::min(barMaxSpeed, barSpeed + kBarAcceleration * dt());
}

Routine BottomBar::MoveTo(float targetX) {
  isMoving = true;
  RectTransform* rt = selectedBar.get();
  if (rt) {
    // The direction is fixed once, and the loop stops as soon as a full step would reach or pass
    // the target; setting the exact position covers the rest.
    const int direction = rt->anchoredPosition.x > targetX ? -1 : 1;
    while (selectedBar.get()) {
      const float x = selectedBar->anchoredPosition.x;
      const float step = barSpeed * dt();
      if (!((direction == -1 && x > targetX + step) || (direction == 1 && x < targetX - step))) break;
      Move(direction);
      co_await wait::nextFrame();
    }
    if (RectTransform* r = selectedBar.get()) r->setAnchoredPosition(Vec2(targetX, 0.f));
  }
  // Reached only by a run that finishes; one stopped by Select leaves barSpeed raised, so the next
  // move carries on at that speed.
  isMoving = false;
  barSpeed = barOriginalSpeed;
}

// MoveTo's scheme at constant speed. With steps of 25 from 0 to 100 it moves to 25, 50 and 75,
// then jumps to 100.
Routine BottomBar::ImageShift(float targetX, Ref<RectTransform> rt) {
  if (!rt.get()) co_return;
  const int direction = rt->anchoredPosition.x > targetX ? -1 : 1;
  while (RectTransform* r = rt.get()) {
    const float step = kShiftSpeed * dt();
    const float x = r->anchoredPosition.x;
    if (!((direction == -1 && x > targetX + step) || (direction == 1 && x < targetX - step))) break;
    setX(*r, x + step * float(direction));
    co_await wait::nextFrame();
  }
  if (RectTransform* r = rt.get()) setX(*r, targetX);
}

// Slide, rise and growth run independently, each stopping exactly at its own goal; the loop ends
// when all three are there.
Routine BottomBar::ImageExpand(Ref<RectTransform> rt, float targetX) {
  isExpanding = true;
  if (RectTransform* start = rt.get()) {
    const int direction = start->anchoredPosition.x > targetX ? -1 : 1;
    auto reached = [&](float x) { return direction == -1 ? x <= targetX : x >= targetX; };
    while (RectTransform* r = rt.get()) {
      Vec2 p = r->anchoredPosition;
      const furrow::Vec3 scale = r->transform().localScale();
      if (reached(p.x) && p.y >= kBigY && scale.x >= kBigScale) break;
      const float step = kExpandSpeed * dt();
      p.x = std::abs(targetX - p.x) < step ? targetX : p.x + step * float(direction);
      p.y = p.y < kBigY - kRiseSpeed * dt() ? p.y + kRiseSpeed * dt() : kBigY;
      r->setAnchoredPosition(p);
      const float grown = scale.x < kBigScale - kGrowSpeed * dt() ? scale.x + kGrowSpeed * dt() : kBigScale;
      r->transform().setLocalScale(furrow::Vec3(grown, grown, scale.z));
      co_await wait::nextFrame();
    }
  }
  isExpanding = false;
}

// Changes height and scale only, as x belongs to ImageShift. An icon that is already small leaves
// at the first test.
Routine BottomBar::ImageShrink(Ref<RectTransform> rt) {
  while (RectTransform* r = rt.get()) {
    Vec2 p = r->anchoredPosition;
    const furrow::Vec3 scale = r->transform().localScale();
    if (p.y <= kSmallY && scale.x <= kSmallScale) break;
    p.y = p.y > kSmallY + kRiseSpeed * dt() ? p.y - kRiseSpeed * dt() : kSmallY;
    r->setAnchoredPosition(p);
    const float shrunk = scale.x > kSmallScale + kGrowSpeed * dt() ? scale.x - kGrowSpeed * dt() : kSmallScale;
    r->transform().setLocalScale(furrow::Vec3(shrunk, shrunk, scale.z));
    co_await wait::nextFrame();
  }
}

// The Ref is resolved after the wait, since the list may be gone by then.
Routine BottomBar::ResetScrollRect(Ref<ScrollView> scroll) {
  co_await wait::nextFrame();
  if (ScrollView* s = scroll.get()) s->setVerticalNormalizedPosition(1.f);
}

void BottomBar::visitFields(furrow::FieldVisitor& v) {
  v.field("selectedBar", selectedBar);
  v.field("sRect", sRect);
  v.field("shopScrollRect", shopScrollRect);
  v.field("inventoryScrollRect", inventoryScrollRect);
  v.field("skillScrollRect", skillScrollRect);
  v.field("center", center);
  v.field("panel", panel);
  v.field("group", group);
  v.field("option", option);
  v.field("bar", bar);
  v.field("optionImage", optionImage);
  v.field("tapMove", tapMove);
  v.state("dragging", dragging);
  v.state("adjusting", adjusting);
  v.state("findingPosition", findingPosition);
  v.state("atPosition", atPosition);
  v.state("distance", distance);
  v.state("groupDistance", groupDistance);
  v.state("groupShortDist", groupShortDist);
  v.state("widthOfSmallBox", widthOfSmallBox);
  v.state("barSpeed", barSpeed);
  v.state("isMoving", isMoving);
  v.state("isExpanding", isExpanding);
  v.state("currentOption", currentOption);
}
