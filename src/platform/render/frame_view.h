#pragma once
/// What every pass of the renderer needs to know about the frame being drawn (render/ internals).

#include "platform/core/math.h"
#include "platform/render/directional_light.h"

namespace furrow {

struct FrameView {
  Mat4 viewProjection{1.f};
  Vec3 cameraPosition{0.f};
  /// Unit world-space axes of the camera.
  Vec3 cameraForward{0.f, 0.f, 1.f};
  Vec3 cameraRight{1.f, 0.f, 0.f};
  Vec3 cameraUp{0.f, 1.f, 0.f};
  LightSettings light;
  /// Height of the ground plane blob shadows lie on.
  float groundHeight = 0.f;

  /// Distance of `world` in front of the camera (for sorting blended things back to front).
  float depthOf(const Vec3& world) const { return glm::dot(world - cameraPosition, cameraForward); }
};

}  // namespace furrow
