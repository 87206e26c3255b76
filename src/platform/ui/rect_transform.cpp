#include "platform/ui/rect_transform.h"

#include <cstring>

#include "platform/core/engine.h"
#include "platform/ui/canvas.h"

namespace furrow::ui {

void RectTransform::setAnchoredPosition(Vec2 p) {
  anchoredPosition = p;
  sync();
}

void RectTransform::setSizeDelta(Vec2 s) {
  sizeDelta = s;
  sync();
}

void RectTransform::setAnchors(Vec2 min, Vec2 max) {
  anchorMin = min;
  anchorMax = max;
  sync();
}

void RectTransform::setPivot(Vec2 p) {
  pivot = p;
  sync();
}

RectTransform* RectTransform::parentRect() const {
  Entity* parent = entity().transform().parent();
  return parent ? parent->getComponent<RectTransform>() : nullptr;
}

namespace {
/// The size of the parent's rectangle, or the canvas size at a root without a parent rectangle.
Rect parentRectOf(const RectTransform& r) {
  if (RectTransform* p = r.parentRect()) return p->rect();
  if (const Canvas* c = r.entity().getComponent<Canvas>()) {
    const Vec2 size = c->canvasSize();
    return Rect::fromPositionSize(-size * 0.5f, size);
  }
  return {};
}
}  // namespace

Rect RectTransform::rect() const {
  // A canvas root covers the whole canvas whatever its own settings say.
  if (const Canvas* c = entity().getComponent<Canvas>(); c && !parentRect()) {
    const Vec2 size = c->canvasSize();
    return Rect::fromPositionSize(-size * 0.5f, size);
  }
  return rectWithin(parentRectOf(*this));
}

Rect RectTransform::rectWithin(const Rect& parent) const {
  const Vec2 span = (anchorMax - anchorMin) * parent.size();
  const Vec2 size = span + sizeDelta;
  return Rect::fromPositionSize(-pivot * size, size);
}

void RectTransform::setSize(Vec2 size) {
  const Rect parent = parentRectOf(*this);
  sizeDelta = size - (anchorMax - anchorMin) * parent.size();
  sync();
}

void RectTransform::sync() {
  RectTransform* p = parentRect();
  if (!p) return;  // a root: the canvas places it
  syncWithin(p->rect());
}

void RectTransform::syncWithin(const Rect& parent) {
  const Vec3 old = transform().localPosition();
  if (synced_ && Vec2(old) != lastSynced_) anchoredPosition += Vec2(old) - lastSynced_;
  const Vec2 boxMin = parent.min + anchorMin * parent.size();
  const Vec2 boxMax = parent.min + anchorMax * parent.size();
  const Vec2 local = boxMin + (boxMax - boxMin) * pivot + anchoredPosition;
  transform().setLocalPosition(Vec3(local, old.z));
  lastSynced_ = local;
  synced_ = true;
}

namespace {
/// The inverse of the last parent matrix inverted: the health bars and damage numbers of a canvas all
/// have the same parent, which does not move while they are placed. Kept by its bits, so that the
/// answer is always the one glm::inverse gives.
const Mat4& inverseOf(const Mat4& m) {
  thread_local Mat4 last(0.f), inverse(0.f);
  thread_local bool valid = false;
  if (!valid || std::memcmp(&last, &m, sizeof(Mat4)) != 0) {
    last = m;
    inverse = glm::inverse(m);
    valid = true;
  }
  return inverse;
}
}  // namespace

void RectTransform::moveToScreenPoint(Vec2 screen, RectTransform& p, const Rect& parent) {
  syncWithin(parent);
  // Transform::position and setPosition, with the parent's matrix made once and its inverse kept.
  const Mat4 toWorld = p.transform().localToWorldMatrix();
  const Vec3 old = Vec3(toWorld * Vec4(transform().localPosition(), 1.f));
  transform().setLocalPosition(Vec3(inverseOf(toWorld) * Vec4(Vec3(screen, old.z), 1.f)));
  syncWithin(parent);
}

void RectTransform::setScreenPosition(Vec2 screen) {
  // Moving does not resize the parent: its rectangle serves both syncs.
  RectTransform* p = parentRect();
  if (!p) {
    const Vec3 old = transform().position();
    transform().setPosition(Vec3(screen, old.z));
    return;
  }
  moveToScreenPoint(screen, *p, p->rect());
}

void RectTransform::setScreenPosition(Vec2 screen, Vec2 offset) {
  RectTransform* p = parentRect();
  if (!p) {
    setScreenPosition(screen);
    anchoredPosition += offset;
    return;
  }
  const Rect parent = p->rect();
  moveToScreenPoint(screen, *p, parent);
  anchoredPosition += offset;
  syncWithin(parent);
}

std::array<Vec3, 4> RectTransform::worldCorners() const {
  const Rect r = rect();
  const Mat4 m = transform().localToWorldMatrix();
  auto at = [&](float x, float y) { return Vec3(m * Vec4(x, y, 0.f, 1.f)); };
  return {at(r.min.x, r.min.y), at(r.min.x, r.max.y), at(r.max.x, r.max.y), at(r.max.x, r.min.y)};
}

Vec2 RectTransform::screenToLocal(Vec2 screen) const {
  const Vec3 local = transform().inverseTransformPoint(Vec3(screen, 0.f));
  return Vec2(local);
}

bool RectTransform::containsScreenPoint(Vec2 screen) const {
  return rect().contains(screenToLocal(screen));
}

void RectTransform::visitFields(FieldVisitor& v) {
  v.field("anchorMin", anchorMin);
  v.field("anchorMax", anchorMax);
  v.field("pivot", pivot);
  v.field("anchoredPosition", anchoredPosition);
  v.field("sizeDelta", sizeDelta);
}

}  // namespace furrow::ui
