#pragma once
/// An axis-aligned rectangle in 2D: screen pixels, canvas units or a layout's own units, always y up.

#include "platform/core/math.h"

namespace furrow {

struct Rect {
  Vec2 min{0.f};  ///< bottom-left corner
  Vec2 max{0.f};  ///< top-right corner

  static Rect fromPositionSize(const Vec2& position, const Vec2& size) { return {position, position + size}; }
  Vec2 size() const { return max - min; }
  Vec2 center() const { return (min + max) * 0.5f; }
  float width() const { return max.x - min.x; }
  float height() const { return max.y - min.y; }
  bool contains(const Vec2& p) const { return p.x >= min.x && p.y >= min.y && p.x <= max.x && p.y <= max.y; }
  bool empty() const { return !(max.x > min.x && max.y > min.y); }
  /// The overlap of two rectangles (empty when they do not overlap).
  Rect intersect(const Rect& o) const { return {glm::max(min, o.min), glm::min(max, o.max)}; }
  bool operator==(const Rect&) const = default;
};

}  // namespace furrow
