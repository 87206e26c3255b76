/*
 * Supplies the capsule form of a collider: each setter stores its value and reports it through
 * shapeChanged, and shapeDesc turns the local values into a scaled shape.
 */
#include "platform/physics/capsule_collider.h"

#include "platform/core/field_visitor.h"

namespace furrow {

void CapsuleCollider::setRadius(float radius) {
  radius_ = radius;
  shapeChanged();
}

void CapsuleCollider::setHeight(float height) {
  height_ = height;
  shapeChanged();
}

void CapsuleCollider::setDirection(Direction d) {
  direction_ = d;
  shapeChanged();
}

ShapeDesc CapsuleCollider::shapeDesc(const Vec3& worldScale) const {
  ShapeDesc s;
  s.kind = ShapeDesc::Kind::Capsule;
  s.axis = int(direction_);
  s.center = center() * worldScale;
  const float across = glm::max(worldScale[(s.axis + 1) % 3], worldScale[(s.axis + 2) % 3]);
  s.radius = radius_ * across;
  // The caps come off the half length, never below 0. Upright with radius 0.5, height 2 and scale
  // (1, 3, 2), the radius becomes 1 and this 3 - 1 = 2.
  s.halfHeight = glm::max(0.f, height_ * worldScale[s.axis] * 0.5f - s.radius);
  return s;
}

void CapsuleCollider::visitFields(FieldVisitor& v) {
  Collider::visitFields(v);
  v.field("radius", radius_);
  v.field("height", height_);
  v.field("direction", direction_);
}

std::string CapsuleCollider::validate() const {
  if (radius_ < 0.f || height_ < 0.f) return "radius and height must not be negative";
  // shapeDesc uses the direction as a vector index, so it must stay within 0 to 2.
  if (int(direction_) < 0 || int(direction_) > 2) return "direction must be 0 (X), 1 (Y) or 2 (Z)";
  return Collider::validate();
}

}  // namespace furrow
