/*
 * Supplies the box form of a collider: shapeDesc derives the scaled shape from the local size, and
 * a new size is reported through shapeChanged.
 */
#include "platform/physics/box_collider.h"

#include "platform/core/field_visitor.h"

namespace furrow {

void BoxCollider::setSize(const Vec3& size) {
  size_ = size;
  shapeChanged();
}

ShapeDesc BoxCollider::shapeDesc(const Vec3& worldScale) const {
  ShapeDesc s;
  s.kind = ShapeDesc::Kind::Box;
  s.center = center() * worldScale;
  // The absolute value keeps a mirrored scale from giving negative extents: size 2 at scale -3
  // gives 3.
  s.halfExtents = glm::abs(size_ * worldScale) * 0.5f;
  return s;
}

void BoxCollider::visitFields(FieldVisitor& v) {
  Collider::visitFields(v);
  v.field("size", size_);
}

std::string BoxCollider::validate() const {
  if (size_.x < 0.f || size_.y < 0.f || size_.z < 0.f) return "size must not be negative";
  return Collider::validate();
}

}  // namespace furrow
