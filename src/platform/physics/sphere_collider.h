#pragma once
/// A sphere-shaped collider (collider.h has what every collider does).

#include "platform/physics/collider.h"

namespace furrow {

/// The sphere collider component.
class SphereCollider : public Collider {
  FURROW_COMPONENT(SphereCollider)
 public:
  /// Radius in local units, scaled by the largest of the entity's three scale factors. Default 0.5.
  float radius() const { return radius_; }
  /// Resizes the sphere (takes effect at once).
  void setRadius(float radius);

  /// The shape, scaled by `worldScale`.
  ShapeDesc shapeDesc(const Vec3& worldScale) const override;
  /// The common settings and radius.
  void visitFields(FieldVisitor& v) override;
  /// As Collider::validate; also the radius must not be negative.
  std::string validate() const override;

 private:
  float radius_ = 0.5f;
};

}  // namespace furrow
