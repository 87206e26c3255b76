#pragma once
/// Vector and rotation types of the engine.
///
/// World axes: +X right, +Y up, +Z forward. A positive rotation about an axis turns the other two axes
/// the way a clock turns when seen looking along the axis (Y: forward turns towards right). Euler angles
/// are in degrees and applied Z first, then X, then Y. Distances are in world units (one unit is about
/// the farmhand's height), angles in degrees unless a name says radians.

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

namespace furrow {

using Vec2 = glm::vec2;
using Vec3 = glm::vec3;
using Vec4 = glm::vec4;
using Quat = glm::quat;
using Mat4 = glm::mat4;

/// Colour with red, green, blue and opacity in [0, 1].
using Color = glm::vec4;

/// The identity rotation.
inline Quat identityRotation() {
  return Quat(1.f, 0.f, 0.f, 0.f);
}

/// Rotation from Euler angles in degrees (applied Z, then X, then Y).
Quat eulerToQuat(const Vec3& degrees);

/// Euler angles in degrees of `q`, each in [0, 360), inverse of eulerToQuat.
Vec3 quatToEuler(const Quat& q);

/// Rotation that turns +Z towards `forward` with +Y as close to `up` as possible.
/// Returns the identity when `forward` has no length.
Quat lookRotation(const Vec3& forward, const Vec3& up = Vec3(0, 1, 0));

}  // namespace furrow
