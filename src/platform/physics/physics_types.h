#pragma once
/// Plain values of the physics layer: bounds, query results, shape descriptions.

#include "platform/core/handle.h"
#include "platform/core/math.h"

namespace furrow {

class Collider;
class RigidBody;

/// An axis-aligned box in world space.
struct Bounds {
  Vec3 center{0.f};
  /// Half the size along each axis (never negative).
  Vec3 extents{0.f};

  Vec3 min() const { return center - extents; }
  Vec3 max() const { return center + extents; }
  /// Full size along each axis; size().y is "the height of the bounds".
  Vec3 size() const { return extents * 2.f; }
  /// True when `p` lies inside or on the box.
  bool contains(const Vec3& p) const {
    const Vec3 d = glm::abs(p - center);
    return d.x <= extents.x && d.y <= extents.y && d.z <= extents.z;
  }
  /// True when the two boxes overlap or touch.
  bool intersects(const Bounds& o) const {
    const Vec3 d = glm::abs(o.center - center);
    const Vec3 e = extents + o.extents;
    return d.x <= e.x && d.y <= e.y && d.z <= e.z;
  }
};

/// Whether a query sees trigger colliders.
enum class QueryTriggers { Ignore, Collide };

/// The first collider a ray meets. Transient: valid until the next physics step or collider change.
struct RaycastHit {
  Collider* collider = nullptr;  ///< the collider hit
  EntityRef entity;              ///< the collider's entity
  Ref<RigidBody> body;           ///< the rigid body the collider belongs to, or none for a static collider
  Vec3 point{0.f};               ///< where the ray meets the collider's surface, world space
  Vec3 normal{0.f};              ///< unit surface normal there, pointing back along the ray's side
  float distance = 0.f;          ///< from the ray's origin to `point`, in world units
};

/// The shape a collider gives the physics world, in the collider entity's local space and already
/// scaled by the entity's world scale.
struct ShapeDesc {
  enum class Kind { Box, Sphere, Capsule };
  Kind kind = Kind::Box;
  Vec3 center{0.f};        ///< offset from the entity's origin, scaled, in the entity's axes
  Vec3 halfExtents{0.f};   ///< box only
  float radius = 0.f;      ///< sphere and capsule
  float halfHeight = 0.f;  ///< capsule: half the length of the core segment (without the caps)
  int axis = 1;            ///< capsule: 0 X, 1 Y, 2 Z of the entity
};

}  // namespace furrow
