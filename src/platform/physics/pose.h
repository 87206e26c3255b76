#pragma once
/// World poses of entities for the physics and navigation layers, computed in one walk up the hierarchy,
/// and the bounds of collider shapes. Internal to the engine services.

#include "platform/core/entity.h"
#include "platform/physics/physics_types.h"

namespace furrow {

/// Position, rotation and scale of an entity in world space (scale ignores shear, like lossyScale()).
struct WorldPose {
  Vec3 position{0.f};
  Quat rotation = identityRotation();
  Vec3 scale{1.f};

  bool operator==(const WorldPose&) const = default;
};

/// The world pose of `e`.
WorldPose worldPoseOf(const Entity& e);

/// The world-space box around `shape` placed at `pose` (shape already scaled).
Bounds shapeBounds(const ShapeDesc& shape, const WorldPose& pose);

}  // namespace furrow
