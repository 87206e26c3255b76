/*
 * Moves a content rectangle inside a viewport by drag, glide and spring, measuring its bounds in
 * the viewport's local space. A drag records where pointer and content began, and each drag event
 * places the content from those two points. While the drag lasts, onLateUpdate samples velocity_;
 * once it ends, the same method uses that velocity to glide or spring back. Both routes ask
 * calculateOffset how far the content has left the view, then move it through setContentPosition,
 * which honours the axis switches.
 */
#include "platform/ui/scroll_view.h"

#include <algorithm>
#include <cmath>

#include "platform/core/engine.h"
#include "platform/core/enum_field.h"

namespace furrow::ui {

namespace {

/// The resistance of an elastic edge: the further out, the less the content follows.
float rubberDelta(float overStretching, float viewSize) {
  // In a view of 1000 units, an overstretch of 100 gives 1000 x (1 - 1 / 1.055), about 52. The
  // result keeps the input's sign and stays below viewSize.
  if (viewSize <= 0.f) return 0.f;
  return (1.f - 1.f / (std::abs(overStretching) * 0.55f / viewSize + 1.f)) * viewSize *
         (overStretching < 0 ? -1.f : 1.f);
}

}  // namespace

float smoothDamp(float current, float target, float& velocity, float smoothTime, float dt) {
  smoothTime = std::max(0.0001f, smoothTime);
  const float omega = 2.f / smoothTime;
  const float x = omega * dt;
  // Approximates e^-x. From rest at 0 towards 100, with smoothTime 0.1 and dt 0.02, x is 0.4 and
  // the factor about 0.67, so the output is about 6.2 and the velocity about 536.
  const float exp = 1.f / (1.f + x + 0.48f * x * x + 0.235f * x * x * x);
  const float change = current - target;
  const float temp = (velocity + omega * change) * dt;
  velocity = (velocity - omega * temp) * exp;
  float output = target + (change + temp) * exp;
  // Never overshoot the target.
  if ((target - current > 0.f) == (output > target)) {
    output = target;
    velocity = dt > 0.f ? (output - target) / dt : 0.f;
  }
  return output;
}

RectTransform* ScrollView::view() const {
  if (RectTransform* v = viewport.get()) return v;
  return entity().getComponent<RectTransform>();
}

Rect ScrollView::viewBounds() const {
  RectTransform* v = view();
  return v ? v->rect() : Rect{};
}

Rect ScrollView::contentBounds() const {
  RectTransform* c = content.get();
  RectTransform* v = view();
  if (!c || !v) return {};
  Vec2 lo(1e30f), hi(-1e30f);
  for (const Vec3& corner : c->worldCorners()) {
    const Vec2 p = v->screenToLocal(Vec2(corner));
    lo = glm::min(lo, p);
    hi = glm::max(hi, p);
  }
  Rect r{lo, hi};
  // Content smaller than the view behaves as if it filled the view around its pivot.
  const Rect vb = viewBounds();
  for (int axis = 0; axis < 2; ++axis) {
    const float excess = vb.size()[axis] - r.size()[axis];
    if (excess > 0.f) {
      // With pivot 1, a view 1000 high and content 400 high, excess is 600: the centre drops by
      // 300 and the widened box keeps the content's top edge.
      const float center = r.center()[axis] - excess * (c->pivot[axis] - 0.5f);
      r.min[axis] = center - vb.size()[axis] * 0.5f;
      r.max[axis] = center + vb.size()[axis] * 0.5f;
    }
  }
  return r;
}

Vec2 ScrollView::calculateOffset(Vec2 delta) const {
  Vec2 offset(0.f);
  if (movementType == Movement::Unrestricted) return offset;
  const Rect vb = viewBounds(), cb = contentBounds();
  const Vec2 lo = cb.min + delta, hi = cb.max + delta;
  for (int axis = 0; axis < 2; ++axis) {
    if ((axis == 0 && !horizontal) || (axis == 1 && !vertical)) continue;
    // The content bounds are at least as large as the view, so a gap opens at one end of an axis
    // at most. With the view's low edge at -500 and the content's at -400, the offset is -100,
    // which closes it.
    const float minOffset = vb.min[axis] - lo[axis];
    const float maxOffset = vb.max[axis] - hi[axis];
    if (minOffset < -0.001f)
      offset[axis] = minOffset;
    else if (maxOffset > 0.001f)
      offset[axis] = maxOffset;
  }
  return offset;
}

void ScrollView::setContentPosition(Vec2 p) {
  RectTransform* c = content.get();
  if (!c) return;
  Vec2 now = c->anchoredPosition;
  if (horizontal) now.x = p.x;
  if (vertical) now.y = p.y;
  if (now != c->anchoredPosition) c->setAnchoredPosition(now);
}

void ScrollView::onBeginDrag(const PointerEvent& e) {
  RectTransform* c = content.get();
  if (!c || !view()) return;
  dragging_ = true;
  velocity_ = Vec2(0.f);
  pointerStart_ = view()->screenToLocal(e.position);
  contentStart_ = c->anchoredPosition;
  runActions(onBeginDragActions, engine(), "scroll view '" + entity().path() + "'");
}

void ScrollView::onDrag(const PointerEvent& e) {
  RectTransform* c = content.get();
  if (!dragging_ || !c || !view()) return;
  Vec2 position = contentStart_ + (view()->screenToLocal(e.position) - pointerStart_);
  // The offset is asked for as a shift from the current position, hence the subtraction. Adding it
  // puts the content on the edge; the elastic case then lets it back out by the damped amount.
  const Vec2 offset = calculateOffset(position - c->anchoredPosition);
  position += offset;
  if (movementType == Movement::Elastic) {
    const Vec2 size = viewBounds().size();
    if (offset.x != 0.f) position.x -= rubberDelta(offset.x, size.x);
    if (offset.y != 0.f) position.y -= rubberDelta(offset.y, size.y);
  }
  setContentPosition(position);
  runActions(onDragActions, engine(), "scroll view '" + entity().path() + "'");
}

void ScrollView::onEndDrag(const PointerEvent&) {
  // After onDisable has dropped the drag, no end actions run. Otherwise velocity_ survives to feed
  // the glide.
  if (!dragging_) return;
  dragging_ = false;
  runActions(onEndDragActions, engine(), "scroll view '" + entity().path() + "'");
}

void ScrollView::onDisable() {
  dragging_ = false;
}

void ScrollView::onLateUpdate() {
  RectTransform* c = content.get();
  if (!c) return;
  const float dt = engine().time().unscaledDeltaTime();
  if (dt <= 0.f) return;
  const Vec2 offset = calculateOffset(Vec2(0.f));
  if (!dragging_ && (offset != Vec2(0.f) || velocity_ != Vec2(0.f))) {
    Vec2 position = c->anchoredPosition;
    for (int axis = 0; axis < 2; ++axis) {
      if (movementType == Movement::Elastic && offset[axis] != 0.f) {
        float speed = velocity_[axis];
        position[axis] = smoothDamp(position[axis], position[axis] + offset[axis], speed, elasticity, dt);
        if (std::abs(speed) < 1.f) speed = 0.f;
        velocity_[axis] = speed;
      } else if (inertia) {
        // The power of dt makes the decay independent of frame rate: at 0.135, a speed of 1000 is
        // 135 after one second. Speeds below 1 become 0, which ends the glide.
        velocity_[axis] *= std::pow(decelerationRate, dt);
        if (std::abs(velocity_[axis]) < 1.f) velocity_[axis] = 0.f;
        position[axis] += velocity_[axis] * dt;
      } else {
        velocity_[axis] = 0.f;
      }
    }
    if (movementType == Movement::Clamped) position += calculateOffset(position - c->anchoredPosition);
    setContentPosition(position);
  }
  if (dragging_ && inertia) {
    const Vec2 newVelocity = (c->anchoredPosition - previousPosition_) / dt;
    // Smooths uneven pointer movement: at dt 0.02 the new speed counts for a fifth. The cap stops
    // long frames from overshooting it.
    velocity_ = glm::mix(velocity_, newVelocity, std::min(dt * 10.f, 1.f));
  }
  previousPosition_ = c->anchoredPosition;
}

Vec2 ScrollView::normalizedPosition() const {
  const Rect vb = viewBounds(), cb = contentBounds();
  Vec2 n(0.f);
  for (int axis = 0; axis < 2; ++axis) {
    const float range = cb.size()[axis] - vb.size()[axis];
    // Content 3000 wide in a view of 1000, reaching 500 past the low edge, gives 500 / 2000 =
    // 0.25. An elastic overhang gives values outside 0 to 1.
    n[axis] = range > 0.f ? (vb.min[axis] - cb.min[axis]) / range : 0.f;
  }
  return n;
}

void ScrollView::setNormalizedPosition(Vec2 p) {
  RectTransform* c = content.get();
  if (!c) return;
  const Rect vb = viewBounds(), cb = contentBounds();
  Vec2 position = c->anchoredPosition;
  for (int axis = 0; axis < 2; ++axis) {
    const float range = cb.size()[axis] - vb.size()[axis];
    // The inverse of normalizedPosition: the content's low edge goes p x range below the view's.
    const float wantedMin = vb.min[axis] - p[axis] * std::max(range, 0.f);
    position[axis] += wantedMin - cb.min[axis];
  }
  const bool h = horizontal, v = vertical;
  horizontal = vertical = true;  // an explicit position moves both axes
  setContentPosition(position);
  horizontal = h;
  vertical = v;
  velocity_ = Vec2(0.f);
}

void ScrollView::setHorizontalNormalizedPosition(float x) {
  setNormalizedPosition({x, normalizedPosition().y});
}
void ScrollView::setVerticalNormalizedPosition(float y) {
  setNormalizedPosition({normalizedPosition().x, y});
}

void ScrollView::visitFields(FieldVisitor& v) {
  v.field("content", content);
  v.field("viewport", viewport);
  v.field("horizontal", horizontal);
  v.field("vertical", vertical);
  static constexpr std::array<std::string_view, 3> kMovement = {"Unrestricted", "Elastic", "Clamped"};
  // validate() returns problems_, so each visit starts with an empty report.
  problems_.clear();
  enumField(v, "movementType", movementType, kMovement, problems_);
  v.field("elasticity", elasticity);
  v.field("inertia", inertia);
  v.field("decelerationRate", decelerationRate);
  v.field("onBeginDrag", onBeginDragActions);
  v.field("onDrag", onDragActions);
  v.field("onEndDrag", onEndDragActions);
  v.state("velocity", velocity_);
  v.state("dragging", dragging_);
}

}  // namespace furrow::ui
