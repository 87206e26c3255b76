/*
 * Moves the player through the inventory pages. Each frame it either measures which page lies
 * nearest the centre or glides the content towards the page chosen last. The drag flag picks
 * between the two, and groupShortDist carries the choice from one to the other. The dots must
 * exist before one can be lit, so onStart makes them first.
 */
#include "inventory/inventory_scroll.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "inventory/inventory_script.h"
#include "platform/core/engine.h"
#include "platform/core/entity.h"

void InventoryScroll::onStart() {
  distance.assign(group.size(), 0.f);
  makeDots();
  lightDot(0);
}

void InventoryScroll::makeDots() {
  furrow::Entity* holder = dotHolder.get();
  const furrow::Template* prefab = dotPrefab.resolved;
  if (!holder || !prefab) {
    engine().log().warning("InventoryScroll on '" + entity().path() + "': no dot holder or dot template");
    return;
  }
  // With three pages the dots land at x = 0, -75 and -150, and dots[0] ends up as the one at -150.
  for (std::size_t j = 0; j < group.size(); ++j) {
    furrow::Entity* dot = engine().instantiate(*prefab, holder);
    if (!dot) continue;
    if (auto* rect = dot->getComponent<furrow::ui::RectTransform>())
      rect->setAnchoredPosition(furrow::Vec2(-kDotPitch * float(j), 0.f));
    auto* image = dot->getComponent<furrow::ui::Image>();
    if (image) image->sprite = dotSprite[0];
    // Each new dot goes to the front: the last one made, the leftmost, belongs to the first page.
    dots.insert(dots.begin(), furrow::Ref<furrow::ui::Image>(image));
  }
}

void InventoryScroll::lightDot(int page) {
  for (std::size_t i = 0; i < dots.size(); ++i)
    if (furrow::ui::Image* dot = dots[i].get()) dot->sprite = dotSprite[i == std::size_t(page) ? 1 : 0];
}

// The page picked in the last dragged frame stays the target after release, since nothing is
// measured again until the next drag.
void InventoryScroll::onUpdate() {
  if (dragging)
    findCurrentPage();
  else
    LerpToGroup(-groupDistance * groupShortDist);
}

void InventoryScroll::findCurrentPage() {
  const float centerX = center.get() ? center->transform().position().x : 0.f;
  distance.resize(group.size());
  float nearest = std::numeric_limits<float>::max();
  for (std::size_t i = 0; i < group.size(); ++i) {
    const furrow::Entity* page = group[i].get();
    distance[i] = page ? std::abs(centerX - page->transform().position().x) : std::numeric_limits<float>::max();
    nearest = std::min(nearest, distance[i]);
  }
  // The smallest distance is a copy of one of the entries, so an exact comparison finds it. On a
  // tie the later page wins.
  for (std::size_t i = 0; i < group.size(); ++i)
    if (distance[i] == nearest && int(i) != groupShortDist) {
      groupShortDist = int(i);
      lightDot(groupShortDist);
    }
}

void InventoryScroll::LerpToGroup(int position) {
  furrow::ui::RectTransform* p = panel.get();
  if (!p) return;
  // The step is a share of the gap left: at 0.02 s a frame t is 0.2, so from 0 towards -1500 the
  // content goes to -300, then -540. The clamp keeps a long frame from overshooting; from 0.1 s on
  // the target is reached at once.
  const float t = std::clamp(10.f * engine().time().deltaTime(), 0.f, 1.f);
  const float x = p->anchoredPosition.x;
  const float next = x + (float(position) - x) * t;
  if (next != x) p->setAnchoredPosition(furrow::Vec2(next, p->anchoredPosition.y));
}

void InventoryScroll::StartDrag() {
  dragging = true;
}

void InventoryScroll::End() {
  dragging = false;
}

void InventoryScroll::visitFields(furrow::FieldVisitor& v) {
  v.field("panel", panel);
  v.field("group", group);
  v.field("center", center);
  v.field("dotPrefab", dotPrefab);
  v.field("dotHolder", dotHolder);
  v.field("dotSprite", dotSprite);
  v.field("invScr", invScr);
  v.state("dots", dots);
  v.state("distance", distance);
  v.state("dragging", dragging);
  v.state("groupDistance", groupDistance);
  v.state("groupShortDist", groupShortDist);
}
