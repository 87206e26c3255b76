#pragma once

#include "platform/core/transform.h"
#include "platform/ui/rect_transform.h"

namespace battle {

/// Health and experience bars show their fill by the x scale of the fill's rectangle (1 is full); the
/// other axes keep their scale.
inline void SetBarFill(furrow::ui::RectTransform& bar, float fraction) {
  furrow::Vec3 s = bar.transform().localScale();
  s.x = fraction;
  bar.transform().setLocalScale(s);
}

/// The fill a bar shows (its x scale).
inline float BarFill(const furrow::ui::RectTransform& bar) {
  return bar.transform().localScale().x;
}

}  // namespace battle
