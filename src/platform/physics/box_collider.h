#pragma once
/// A box-shaped collider (collider.h has what every collider does).

#include "platform/physics/collider.h"

namespace furrow {

/// The box collider component.
class BoxCollider : public Collider {
  FURROW_COMPONENT(BoxCollider)
 public:
  /// Full size along the entity's local axes, in local units (scaled with the entity). Default 1 × 1 × 1.
  const Vec3& size() const { return size_; }
  /// Resizes the box (takes effect at once).
  void setSize(const Vec3& size);

  /// The shape, scaled by `worldScale`.
  ShapeDesc shapeDesc(const Vec3& worldScale) const override;
  /// The common settings and size.
  void visitFields(FieldVisitor& v) override;
  /// As Collider::validate; also the size must not be negative.
  std::string validate() const override;

 private:
  Vec3 size_{1.f};
};

}  // namespace furrow
