#pragma once

#include "platform/core/component.h"
#include "platform/core/field_visitor.h"
#include "platform/core/math.h"

/// Draws the `Grid` on the same entity on the floor, one square marker a cell: `freeColor` where the
/// cell is free, `wallColor` where its sphere met the wall mask. Made once the grid is built.
class GridOverlay : public furrow::Component {
  FURROW_COMPONENT(GridOverlay)

 public:
  furrow::Color freeColor{0.3f, 0.9f, 0.4f, 0.45f};
  furrow::Color wallColor{0.95f, 0.25f, 0.2f, 0.6f};
  /// World height of the markers: just above a floor whose top is at 0.
  float height = 0.03f;
  /// Side of a marker as a share of the cell's.
  float fill = 0.85f;

  void onUpdate() override;
  void visitFields(furrow::FieldVisitor& v) override;

 private:
  bool drawn = false;
};
