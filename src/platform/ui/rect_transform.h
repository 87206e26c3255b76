#pragma once
/// The UI rectangle of an entity under a canvas: where it sits relative to its parent's rectangle.
///
/// Units are canvas units (the reference canvas is 1440 x 2960; see Canvas). The rectangle is placed by
/// its anchors, a box inside the parent's rectangle given as fractions of it (anchorMin, anchorMax), then
/// `sizeDelta` is added to the anchor box's size and the pivot (a fraction of the own rectangle) sits at
/// the anchor box's pivot point plus `anchoredPosition`. With both anchors at one point, sizeDelta is the
/// size. The entity's transform is kept in step: its local position is the pivot relative to the parent's
/// pivot, its local scale and rotation scale and turn the rectangle about the pivot. Canvas units become
/// screen pixels through the canvas root's transform, so world corners are in screen pixels
/// (origin bottom-left).

#include <array>

#include "platform/core/component.h"
#include "platform/core/field_visitor.h"
#include "platform/core/math.h"
#include "platform/render/rect.h"

namespace furrow::ui {

class RectTransform : public Component {
  FURROW_COMPONENT(RectTransform)
 public:
  Vec2 anchorMin{0.5f};
  Vec2 anchorMax{0.5f};
  Vec2 pivot{0.5f};
  Vec2 anchoredPosition{0.f};
  /// Size relative to the anchor box (the size itself when both anchors coincide).
  Vec2 sizeDelta{100.f};

  void setAnchoredPosition(Vec2 p);
  void setSizeDelta(Vec2 s);
  void setAnchors(Vec2 min, Vec2 max);
  void setPivot(Vec2 p);
  /// Sets sizeDelta so that the rectangle has `size` with the current anchors.
  void setSize(Vec2 size);

  /// The rectangle in its own space: the pivot at the origin.
  Rect rect() const;
  /// Width and height in canvas units.
  Vec2 size() const { return rect().size(); }
  /// The four corners in screen pixels: bottom-left, top-left, top-right, bottom-right.
  std::array<Vec3, 4> worldCorners() const;
  /// True when the screen point lies inside the (possibly turned and scaled) rectangle.
  bool containsScreenPoint(Vec2 screen) const;
  /// The screen point in this rectangle's own space (pivot at the origin), in canvas units.
  Vec2 screenToLocal(Vec2 screen) const;

  /// The parent's RectTransform, or nullptr at a canvas root.
  RectTransform* parentRect() const;
  /// Puts the pivot at a screen point (as a world-to-screen point for a health bar); anchoredPosition
  /// follows.
  void setScreenPosition(Vec2 screen);
  /// The same, then moves it by `offset` canvas units (setAnchoredPosition(anchoredPosition + offset)),
  /// working the parent's rectangle out once for all three syncs.
  void setScreenPosition(Vec2 screen, Vec2 offset);
  /// Puts the entity's local position where the anchors say; done by every setter and by the layout
  /// pass each frame (a parent's size may have changed). A move made directly on the transform since the
  /// last sync (by game code or an animation curve) is first taken into anchoredPosition.
  void sync();
  /// The same two for a rectangle whose parent's rectangle is `parent` (the layout pass works each
  /// parent's rectangle out once for all its children).
  Rect rectWithin(const Rect& parent) const;
  void syncWithin(const Rect& parent);

  void onCreate() override { sync(); }
  void visitFields(FieldVisitor& v) override;

 private:
  /// True when the size does not depend on the parent's (both anchors at one point, no zero size).
  bool sizeIgnoresParent() const;
  /// Where the anchors put the pivot within `parent` before anchoredPosition is added.
  Vec2 anchorPointWithin(const Rect& parent) const;
  /// syncWithin on a copy of the local position: first takes a move made since the last sync into
  /// anchoredPosition, then puts `local` at `anchorPoint` + anchoredPosition.
  void syncPosition(Vec3& local, Vec2 anchorPoint);
  /// Moves the pivot to `screen` within `parent`, the rectangle of `p`, then by `offset` if given.
  void moveToScreenPoint(Vec2 screen, const Vec2* offset, RectTransform& p, const Rect& parent);

  Vec2 lastSynced_{0.f};
  bool synced_ = false;
};

}  // namespace furrow::ui
