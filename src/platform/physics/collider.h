#pragma once
/// The common part of BoxCollider, SphereCollider and CapsuleCollider.
///
/// A collider gives its entity a shape in the physics world while it is enabled and its entity is active
/// (it joins the world in onEnable and leaves it in onDisable). It belongs to the nearest enabled
/// RigidBody on its entity or an ancestor; without one it is static. A static collider whose entity is
/// moved by its transform follows it at the next physics step. Its entity's layer decides what it meets
/// (layers.h).
///
/// A trigger collider is touched without being pushed: it reports onTriggerEnter/Exit. A solid one
/// pushes and is pushed, and reports onCollisionEnter/Exit. Events are delivered after each physics step
/// to the components of the collider's entity and, when the collider belongs to a body on another
/// entity, of the body's entity too (physics_world.h has the rules). Two colliders only meet when at
/// least one of them belongs to a rigid body.

#include <string>

#include "platform/core/component.h"
#include "platform/core/unshared_ptr.h"
#include "platform/physics/physics_types.h"

namespace furrow {

class PhysicsWorld;
namespace physics_detail {
struct Access;
struct ColliderRecord;
}  // namespace physics_detail

/// Base of the collider components (see above); not a component type itself.
class Collider : public Component {
 public:
  /// True for a trigger (reports enter and exit, pushes nothing).
  bool isTrigger() const { return isTrigger_; }
  /// Makes the collider a trigger or solid; its contacts end and begin anew.
  void setTrigger(bool trigger);
  /// Offset of the shape from the entity's origin, in the entity's local axes (scaled with it).
  const Vec3& center() const { return center_; }
  /// Moves the shape on its entity (takes effect at once).
  void setCenter(const Vec3& c);
  /// Surface friction, 0 (ice) upwards; two touching colliders use the average. Default 0.6.
  float friction() const { return friction_; }
  /// Sets the friction (0 or more).
  void setFriction(float f);
  /// Bounciness from 0 (none) to 1 (keeps all speed); two touching colliders use the average.
  float bounciness() const { return bounciness_; }
  /// Sets the bounciness (0 to 1).
  void setBounciness(float b);

  /// The world-space axis-aligned box around the shape at the entity's current pose and scale (also while
  /// the collider is disabled).
  Bounds bounds() const;
  /// The shape in the entity's local space, scaled by `worldScale` (the entity's world scale).
  virtual ShapeDesc shapeDesc(const Vec3& worldScale) const = 0;

  /// The rigid body this collider belongs to, or nullptr while it is static or not in a world.
  RigidBody* attachedBody() const;
  /// True while the collider is part of a physics world.
  bool inWorld() const { return record_.ptr != nullptr; }

  /// Joins the engine's physics world, if there is one.
  void onEnable() override;
  /// Leaves the physics world; its contacts end (see physics_world.h).
  void onDisable() override;
  /// Settings: isTrigger, center, friction, bounciness.
  void visitFields(FieldVisitor& v) override;
  /// Friction must not be negative, bounciness lies from 0 to 1.
  std::string validate() const override;

 protected:
  Collider() = default;
  /// Tells the world that the shape changed (size, radius...).
  void shapeChanged();

 private:
  friend struct physics_detail::Access;
  bool isTrigger_ = false;
  Vec3 center_{0.f};
  float friction_ = 0.6f;
  float bounciness_ = 0.f;
  UnsharedPtr<PhysicsWorld> world_;
  UnsharedPtr<physics_detail::ColliderRecord> record_;
};

}  // namespace furrow
