#pragma once
/// A capsule-shaped collider: a cylinder with hemispherical caps along one of the entity's axes
/// (collider.h has what every collider does).

#include "platform/physics/collider.h"

namespace furrow {

/// The capsule collider component.
class CapsuleCollider : public Collider {
  FURROW_COMPONENT(CapsuleCollider)
 public:
  /// The entity axis the capsule lies along.
  enum class Direction { X = 0, Y = 1, Z = 2 };

  /// Radius of the caps, in local units, scaled by the larger of the two scale factors across the axis.
  /// Default 0.5.
  float radius() const { return radius_; }
  /// Resizes the caps (takes effect at once).
  void setRadius(float radius);
  /// Full length including both caps, in local units, scaled along the axis. A height below twice the
  /// radius makes a sphere. Default 2.
  float height() const { return height_; }
  /// Sets the full length (takes effect at once).
  void setHeight(float height);
  /// Default Y (upright).
  Direction direction() const { return direction_; }
  /// Turns the capsule to another axis (takes effect at once).
  void setDirection(Direction d);

  /// The shape, scaled by `worldScale`.
  ShapeDesc shapeDesc(const Vec3& worldScale) const override;
  /// The common settings and radius, height, direction (0 X, 1 Y, 2 Z).
  void visitFields(FieldVisitor& v) override;
  /// As Collider::validate; also the radius and height must not be negative.
  std::string validate() const override;

 private:
  float radius_ = 0.5f;
  float height_ = 2.f;
  Direction direction_ = Direction::Y;
};

}  // namespace furrow
