#pragma once
/// A scroll view: content dragged inside a viewport, with inertia, deceleration and an elastic edge.
///
/// Positions and velocities are in the viewport's canvas units; velocity in units per second. The view
/// runs in real time (it keeps moving while the game is paused). Drag begin, drag and drag end are
/// delivered to every pointer handler on the entity and run the bound actions; the game's pagers read
/// `velocity()` and move the content themselves when they snap.

#include <vector>

#include "platform/core/component.h"
#include "platform/ui/pointer_handler.h"
#include "platform/ui/rect_transform.h"

namespace furrow::ui {

class ScrollView : public Component, public PointerHandler {
  FURROW_COMPONENT(ScrollView)
 public:
  /// "Unrestricted", "Elastic" (springs back from the ends) or "Clamped".
  enum class Movement { Unrestricted, Elastic, Clamped };

  Ref<RectTransform> content;
  /// The visible area; this entity's own rectangle when empty.
  Ref<RectTransform> viewport;
  bool horizontal = true;
  bool vertical = true;
  Movement movementType = Movement::Elastic;
  /// Seconds the elastic edge takes to pull the content back (roughly).
  float elasticity = 0.1f;
  bool inertia = true;
  /// Fraction of the velocity left after one second of gliding.
  float decelerationRate = 0.135f;
  std::vector<UiAction> onBeginDragActions;
  std::vector<UiAction> onDragActions;
  std::vector<UiAction> onEndDragActions;

  Vec2 velocity() const { return velocity_; }
  void setVelocity(Vec2 v) { velocity_ = v; }
  bool isDragging() const { return dragging_; }
  /// 0 to 1 along each axis: 0 is the left (bottom) end of the content, 1 the right (top) end.
  Vec2 normalizedPosition() const;
  void setNormalizedPosition(Vec2 p);
  void setHorizontalNormalizedPosition(float x);
  void setVerticalNormalizedPosition(float y);
  /// Stops any glide.
  void stopMovement() { velocity_ = Vec2(0.f); }

  bool handlesDrag() const override { return true; }
  void onBeginDrag(const PointerEvent& e) override;
  void onDrag(const PointerEvent& e) override;
  void onEndDrag(const PointerEvent& e) override;
  void onLateUpdate() override;
  void onDisable() override;
  void visitFields(FieldVisitor& v) override;
  std::string validate() const override { return problems_; }

 private:
  std::string problems_;
  RectTransform* view() const;
  Rect viewBounds() const;
  Rect contentBounds() const;
  /// How far the content at `delta` from where it is lies outside the view (0 when inside).
  Vec2 calculateOffset(Vec2 delta) const;
  void setContentPosition(Vec2 p);

  Vec2 velocity_{0.f};
  bool dragging_ = false;
  Vec2 pointerStart_{0.f};
  Vec2 contentStart_{0.f};
  Vec2 previousPosition_{0.f};
};

/// A critically damped spring towards `target` (the usual smooth-damp); `velocity` is updated.
float smoothDamp(float current, float target, float& velocity, float smoothTime, float dt);

}  // namespace furrow::ui
