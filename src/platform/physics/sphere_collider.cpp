/*
 * Stores a radius and turns it into a world-scaled sphere description, leaving the common settings
 * and checks to Collider.
 */
#include "platform/physics/sphere_collider.h"

#include "platform/core/field_visitor.h"

namespace furrow {

void SphereCollider::setRadius(float radius) {
  radius_ = radius;
  shapeChanged();
}

ShapeDesc SphereCollider::shapeDesc(const Vec3& worldScale) const {
  ShapeDesc s;
  s.kind = ShapeDesc::Kind::Sphere;
  s.center = center() * worldScale;
  // A sphere cannot stretch, so the largest factor counts: radius 0.5 at scale (1, 3, 2) becomes
  // 1.5.
  s.radius = radius_ * glm::max(worldScale.x, glm::max(worldScale.y, worldScale.z));
  return s;
}

void SphereCollider::visitFields(FieldVisitor& v) {
  Collider::visitFields(v);
  v.field("radius", radius_);
}

std::string SphereCollider::validate() const {
  if (radius_ < 0.f) return "radius must not be negative";
  return Collider::validate();
}

}  // namespace furrow
