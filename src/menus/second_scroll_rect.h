#pragma once

#include "platform/core/component.h"
#include "platform/core/field_visitor.h"
#include "platform/ui/pointer_handler.h"
#include "platform/ui/scroll_view.h"

/// Lets a list that scrolls one way sit inside a page view that scrolls the other way: a drag that
/// starts more along the outer view's direction is handed to the outer view for its whole length, so
/// the pages can be swiped from anywhere on a list. Sits beside the inner scroll view, before it.
class SecondScrollRect : public furrow::Component, public furrow::ui::PointerHandler {
  FURROW_COMPONENT(SecondScrollRect)

 public:
  /// The outer view that takes the handed-over drags.
  furrow::Ref<furrow::ui::ScrollView> OtherScrollRect;

  /// True while the current drag goes to the outer view.
  bool handingOver() const { return scrollOther; }

  void onCreate() override;
  void onBeginDrag(const furrow::ui::PointerEvent& e) override;
  void onDrag(const furrow::ui::PointerEvent& e) override;
  void onEndDrag(const furrow::ui::PointerEvent& e) override;
  void visitFields(furrow::FieldVisitor& v) override;

 private:
  furrow::Ref<furrow::ui::ScrollView> _myScrollRect;
  bool scrollOther = false;
  bool scrollOtherHorizontally = false;
};
