#include "platform/ui/rect_transform.h"

#include <cmath>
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
/// The rectangle of a canvas root: the whole canvas.
Rect canvasRect(const Canvas& c) {
  const Vec2 size = c.canvasSize();
  return Rect::fromPositionSize(-size * 0.5f, size);
}

/// The rectangle of the parent, or the whole canvas at a root without a parent rectangle.
Rect parentRectOf(const RectTransform& r) {
  if (RectTransform* p = r.parentRect()) return p->rect();
  if (const Canvas* c = r.entity().getComponent<Canvas>()) return canvasRect(*c);
  return {};
}
}  // namespace

bool RectTransform::sizeIgnoresParent() const {
  // The anchor box is then a point: its span is 0 times the parent's size, and that zero added to a
  // size that is not zero gives the size bit for bit, whatever the (finite) size of the parent.
  return anchorMin == anchorMax && std::isfinite(anchorMin.x) && std::isfinite(anchorMin.y) &&
         sizeDelta.x != 0.f && sizeDelta.y != 0.f;
}

Rect RectTransform::rect() const {
  if (RectTransform* p = parentRect()) {
    // Every damage number asks for its own rectangle each frame (to place its label): the parent's
    // need not be worked out when it cannot change the answer.
    return rectWithin(sizeIgnoresParent() ? Rect{} : p->rect());
  }
  // A canvas root covers the whole canvas whatever its own settings say.
  if (const Canvas* c = entity().getComponent<Canvas>()) return canvasRect(*c);
  return rectWithin(Rect{});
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

Vec2 RectTransform::anchorPointWithin(const Rect& parent) const {
  const Vec2 boxMin = parent.min + anchorMin * parent.size();
  const Vec2 boxMax = parent.min + anchorMax * parent.size();
  return boxMin + (boxMax - boxMin) * pivot;
}

void RectTransform::syncWithin(const Rect& parent) {
  Vec3 local = transform().localPosition();
  syncPosition(local, anchorPointWithin(parent));
  transform().setLocalPosition(local);
}

void RectTransform::syncPosition(Vec3& local, Vec2 anchorPoint) {
  if (synced_ && Vec2(local) != lastSynced_) anchoredPosition += Vec2(local) - lastSynced_;
  const Vec2 placed = anchorPoint + anchoredPosition;
  local = Vec3(placed, local.z);
  lastSynced_ = placed;
  synced_ = true;
}

namespace {
/// A transform's matrix to world space and its inverse.
struct Matrices {
  Mat4 toWorld{1.f};
  Mat4 toLocal{1.f};
};

/// The matrices of `t`, kept for the chain of local poses from `t` up to its root that they were made
/// from, compared bit for bit: the health bars and damage numbers of a canvas all have the same parent,
/// which does not move while they are placed. So the answers are always the ones localToWorldMatrix and
/// glm::inverse give.
const Matrices& matricesOf(const Transform& t) {
  struct Pose {
    Vec3 position;
    Quat rotation;
    Vec3 scale;
  };
  static_assert(sizeof(Pose) == 10 * sizeof(float), "poses are compared as bytes");
  constexpr std::size_t kDeepest = 4;
  thread_local std::array<Pose, kDeepest> kept;
  thread_local std::size_t keptDepth = 0;  // 0: nothing kept
  thread_local Matrices matrices;
  std::size_t depth = 0;
  bool same = true;
  for (const Transform* at = &t; at; ++depth) {
    if (depth == kDeepest) {
      keptDepth = 0;
      matrices.toWorld = t.localToWorldMatrix();
      matrices.toLocal = glm::inverse(matrices.toWorld);
      return matrices;
    }
    const Pose pose{at->localPosition(), at->localRotation(), at->localScale()};
    if (same && (depth >= keptDepth || std::memcmp(&pose, &kept[depth], sizeof(Pose)) != 0)) same = false;
    kept[depth] = pose;
    const Entity* parent = at->parent();
    at = parent ? &parent->transform() : nullptr;
  }
  if (!same || depth != keptDepth) {
    keptDepth = depth;
    matrices.toWorld = t.localToWorldMatrix();
    matrices.toLocal = glm::inverse(matrices.toWorld);
  }
  return matrices;
}
}  // namespace

void RectTransform::moveToScreenPoint(Vec2 screen, const Vec2* offset, RectTransform& p, const Rect& parent) {
  // A sync, Transform::position and setPosition, a sync, and with an offset the offset added and a third
  // sync: the same arithmetic in the same order, on a local copy of the position, with the anchor
  // point (the same for every sync: moving does not resize the parent) and the parent's matrices
  // worked out once.
  const Vec2 anchorPoint = anchorPointWithin(parent);
  Vec3 local = transform().localPosition();
  syncPosition(local, anchorPoint);
  const Matrices& m = matricesOf(p.transform());
  const Vec3 old = Vec3(m.toWorld * Vec4(local, 1.f));
  local = Vec3(m.toLocal * Vec4(Vec3(screen, old.z), 1.f));
  syncPosition(local, anchorPoint);
  if (offset) {
    anchoredPosition += *offset;
    syncPosition(local, anchorPoint);
  }
  transform().setLocalPosition(local);
}

void RectTransform::setScreenPosition(Vec2 screen) {
  RectTransform* p = parentRect();
  if (!p) {
    const Vec3 old = transform().position();
    transform().setPosition(Vec3(screen, old.z));
    return;
  }
  moveToScreenPoint(screen, nullptr, *p, p->rect());
}

void RectTransform::setScreenPosition(Vec2 screen, Vec2 offset) {
  RectTransform* p = parentRect();
  if (!p) {
    setScreenPosition(screen);
    anchoredPosition += offset;
    return;
  }
  moveToScreenPoint(screen, &offset, *p, p->rect());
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
