#pragma once

#include "platform/core/component.h"
#include "platform/core/field_visitor.h"
#include "platform/ui/rect_transform.h"

/// Grows the island nearest to the middle of the chapter pop-up's view: 1.3 at the middle, down to 0.9
/// at 2.7 island-view units from it; islands farther away stay at 0.9.
class IslandEnlarge : public furrow::Component {
  FURROW_COMPONENT(IslandEnlarge)

 public:
  /// Canvas units in one unit of the island view's world, the unit the distances are measured in.
  static constexpr float kCanvasUnitsPerViewUnit = 100.f;
  static constexpr float kReach = 2.7f;

  furrow::Ref<furrow::ui::RectTransform> center;
  furrow::Ref<furrow::ui::RectTransform> ownRectTransform;

  float lastDistance() const { return distance; }

  void onUpdate() override;
  void visitFields(furrow::FieldVisitor& v) override;

 private:
  float distance = 0.f;
};
