#pragma once

#include "platform/core/component.h"
#include "platform/core/field_visitor.h"
#include "platform/core/math.h"

/// The floor a danger is about to hurt (or hurts while it lasts): a bomb's circle, a peel, a puddle, a
/// beam's line. It hurts nothing by itself; it says where the hurt falls, so that whoever reads the
/// room (the built-in player) can keep out of it. Enabled while the danger is armed.
///
/// A circle of `radius` around the entity, or, with `length` above 0, a strip of half width `radius`
/// from the entity along its forward for `length` units. Heights are ignored.
class DangerArea : public furrow::Component {
  FURROW_COMPONENT(DangerArea)

 public:
  float radius = 1.5f;
  float length = 0.f;

  /// Whether the floor point `p` lies within the area widened by `margin` (units).
  bool Covers(furrow::Vec3 p, float margin = 0.f) const;

  void visitFields(furrow::FieldVisitor& v) override;
};

namespace danger {
/// Whether `p` lies within `radius` + `margin` of the strip from `from` along the flat unit direction
/// `along` for `length` units (a circle when `length` is 0). Heights are ignored.
bool Covers(furrow::Vec3 from, furrow::Vec3 along, float length, float radius, furrow::Vec3 p, float margin);
}  // namespace danger
