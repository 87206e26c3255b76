/*
 * Watches the drags on an inner scroll view and passes on those that start along the outer view's
 * direction. onCreate works out that direction from the inner view, onBeginDrag decides for the
 * whole drag and sets scrollOther, and the other two handlers do nothing unless it is set.
 */
#include "menus/second_scroll_rect.h"

#include <cmath>

#include "platform/core/engine.h"
#include "platform/core/entity.h"

void SecondScrollRect::onCreate() {
  auto* mine = entity().getComponent<furrow::ui::ScrollView>();
  _myScrollRect = mine;
  if (!mine) {
    engine().log().warning("SecondScrollRect: no scroll view on '" + entity().path() + "'");
    return;
  }
  // The outer direction is taken to be the one across the inner view: a vertical list hands over
  // sideways drags, any other list vertical ones.
  scrollOtherHorizontally = mine->vertical;
  const furrow::ui::ScrollView* other = OtherScrollRect.get();
  if (scrollOtherHorizontally) {
    if (mine->horizontal)
      engine().log().warning(
          "You have added the SecondScrollRect to a scroll view that already has both directions selected");
    if (other && !other->horizontal)
      engine().log().warning("The other scroll rect doesnt support scrolling horizontally");
  } else if (other && !other->vertical) {
    engine().log().warning("The other scroll rect doesnt support scrolling vertically");
  }
}

void SecondScrollRect::onBeginDrag(const furrow::ui::PointerEvent& e) {
  const float dx = std::abs(e.position.x - e.pressPosition.x);
  const float dy = std::abs(e.position.y - e.pressPosition.y);
  if ((scrollOtherHorizontally && dx > dy) || (!scrollOtherHorizontally && dx < dy)) {
    scrollOther = true;
    // The inner view stays disabled while the outer one has the drag; onEndDrag enables it again.
    if (furrow::ui::ScrollView* mine = _myScrollRect.get()) mine->setEnabled(false);
    if (furrow::ui::ScrollView* other = OtherScrollRect.get()) other->onBeginDrag(e);
  }
}

void SecondScrollRect::onDrag(const furrow::ui::PointerEvent& e) {
  if (!scrollOther) return;
  if (furrow::ui::ScrollView* other = OtherScrollRect.get()) other->onDrag(e);
}

void SecondScrollRect::onEndDrag(const furrow::ui::PointerEvent& e) {
  // A drag that was not handed over did not disable the inner view, so its enabled state is left
  // alone here.
  if (!scrollOther) return;
  scrollOther = false;
  if (furrow::ui::ScrollView* mine = _myScrollRect.get()) mine->setEnabled(true);
  if (furrow::ui::ScrollView* other = OtherScrollRect.get()) other->onEndDrag(e);
}

void SecondScrollRect::visitFields(furrow::FieldVisitor& v) {
  v.field("OtherScrollRect", OtherScrollRect);
  v.state("scrollOther", scrollOther);
  v.state("scrollOtherHorizontally", scrollOtherHorizontally);
}
