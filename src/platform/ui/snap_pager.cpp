/*
 * Takes over from the ScrollView on the same entity once it is neither dragged nor gliding fast,
 * and eases the content to a page. JumpTo skips the speed test until the page is reached or a drag
 * cancels the jump.
 */
#include "platform/ui/snap_pager.h"

#include <algorithm>
#include <cmath>

#include "platform/core/engine.h"
#include "platform/ui/scroll_view.h"

namespace furrow::ui {

void SnapPager::JumpTo(int index) {
  page_ = std::clamp(index, 0, std::max(pageCount - 1, 0));
  jumping_ = true;
  if (auto* view = entity().getComponent<ScrollView>()) view->stopMovement();
}

void SnapPager::onLateUpdate() {
  auto* view = entity().getComponent<ScrollView>();
  RectTransform* content = view ? view->content.get() : nullptr;
  if (!content || pageWidth <= 0.f) return;
  if (view->isDragging()) {
    jumping_ = false;
    return;
  }
  if (!jumping_ && std::abs(view->velocity().x) > snapSpeed) return;
  view->stopMovement();
  const float x = content->anchoredPosition.x;
  // With pageWidth 1440, x = -3100 rounds to page 2 and target -2880; at dt 0.02 the step covers
  // 0.3 of the gap, to -3034.
  if (!jumping_) page_ = std::clamp(int(std::lround(-x / pageWidth)), 0, std::max(pageCount - 1, 0));
  const float target = -pageWidth * float(page_);
  const float dt = engine().time().unscaledDeltaTime();
  float next = x + (target - x) * std::min(15.f * dt, 1.f);
  if (std::abs(target - next) < 0.5f) {
    next = target;
    jumping_ = false;
  }
  if (next != x) content->setAnchoredPosition({next, content->anchoredPosition.y});
}

void SnapPager::visitFields(FieldVisitor& v) {
  v.field("pageWidth", pageWidth);
  v.field("pageCount", pageCount);
  v.field("snapSpeed", snapSpeed);
  v.state("page", page_);
}

}  // namespace furrow::ui
