#pragma once

#include "platform/core/field_visitor.h"
#include "platform/ui/pointer_handler.h"
#include "platform/ui/scroll_view.h"

/// A scroll view that hands the drags it does not scroll to the views around it: a list that only
/// scrolls up and down gives a drag that starts more sideways to its ancestors (the page view), and
/// keeps that drag's every event away from itself until it ends. Unlike SecondScrollRect it needs no
/// reference to the outer view: whatever above it takes drags gets them.
class ScrollRectEx : public furrow::ui::ScrollView {
  FURROW_COMPONENT(ScrollRectEx)

 public:
  /// True while the current drag goes to the ancestors.
  bool routingToParent() const { return routeToParent; }

  void onPointerDown(const furrow::ui::PointerEvent& e) override;
  void onBeginDrag(const furrow::ui::PointerEvent& e) override;
  void onDrag(const furrow::ui::PointerEvent& e) override;
  void onEndDrag(const furrow::ui::PointerEvent& e) override;
  void visitFields(furrow::FieldVisitor& v) override;

 private:
  /// Gives the event to every active handler of the parent, then of its parent, up to the root.
  template <class Send>
  void toAncestors(bool dragsOnly, Send&& send);

  bool routeToParent = false;
};
