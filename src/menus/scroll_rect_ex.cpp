/*
 * Chooses once per drag whether this view scrolls or its ancestors get the events. onBeginDrag
 * stores the choice in routeToParent, onDrag and onEndDrag follow it, and onEndDrag clears it for
 * the next drag.
 */
#include "menus/scroll_rect_ex.h"

#include <cmath>

#include "platform/core/entity.h"

using furrow::ui::PointerEvent;
using furrow::ui::PointerHandler;

template <class Send>
void ScrollRectEx::toAncestors(bool dragsOnly, Send&& send) {
  for (furrow::Entity* e = entity().transform().parent(); e; e = e->transform().parent())
    for (const auto& c : e->components()) {
      if (!c->isActiveAndEnabled()) continue;
      if (auto* h = dynamic_cast<PointerHandler*>(c.get()); h && (!dragsOnly || h->handlesDrag())) send(*h);
    }
}

void ScrollRectEx::onPointerDown(const PointerEvent& e) {
  // A press may become a drag of either kind: the views above hear of it too.
  toAncestors(true, [&](PointerHandler& h) { h.onPointerDown(e); });
  ScrollView::onPointerDown(e);
}

void ScrollRectEx::onBeginDrag(const PointerEvent& e) {
  const float dx = std::abs(e.position.x - e.pressPosition.x);
  const float dy = std::abs(e.position.y - e.pressPosition.y);
  // With only vertical scrolling on, a start of dx 12 and dy 5 goes to the ancestors. Equal
  // distances stay here, as does every drag when both directions are enabled.
  routeToParent = (!horizontal && dx > dy) || (!vertical && dx < dy);
  if (routeToParent)
    toAncestors(true, [&](PointerHandler& h) { h.onBeginDrag(e); });
  else
    ScrollView::onBeginDrag(e);
}

void ScrollRectEx::onDrag(const PointerEvent& e) {
  if (routeToParent)
    toAncestors(true, [&](PointerHandler& h) { h.onDrag(e); });
  else
    ScrollView::onDrag(e);
}

void ScrollRectEx::onEndDrag(const PointerEvent& e) {
  if (routeToParent)
    toAncestors(true, [&](PointerHandler& h) { h.onEndDrag(e); });
  else
    ScrollView::onEndDrag(e);
  // Cleared after the branch above has read it, so the end event goes where the rest of the drag
  // went.
  routeToParent = false;
}

void ScrollRectEx::visitFields(furrow::FieldVisitor& v) {
  ScrollView::visitFields(v);
  v.state("routeToParent", routeToParent);
}
