#pragma once
/// World poses of entities for the services that place things in the world (physics, navigation),
/// computed in one walk up the hierarchy.

#include "platform/core/entity.h"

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

}  // namespace furrow
