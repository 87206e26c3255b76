#pragma once
/// Snaps a horizontal scroll view to whole pages, as the menu's pagers do: once the view is not dragged
/// and its speed is at most 2000 units a second, the glide stops and the content moves towards the
/// nearest page by a factor of 15 x frame time each frame, settling on it within 0.5 units. Page i rests
/// with the content at x = -pageWidth x i. Sits beside the ScrollView.

#include "platform/core/component.h"
#include "platform/core/field_visitor.h"

namespace furrow::ui {

class SnapPager : public Component {
  FURROW_COMPONENT(SnapPager)
 public:
  float pageWidth = 1440.f;
  int pageCount = 1;
  /// Speed at or below which the pager takes over from the glide.
  float snapSpeed = 2000.f;

  /// The page the content is on or moving to.
  int page() const { return page_; }
  /// Moves to page `index` (clamped), as a pager's buttons do.
  void JumpTo(int index);

  void onLateUpdate() override;
  void visitFields(FieldVisitor& v) override;
  static void declareOperations(OperationList<SnapPager>& ops) { ops.add("JumpTo", &SnapPager::JumpTo); }

 private:
  int page_ = 0;
  bool jumping_ = false;
};

}  // namespace furrow::ui
