#include "platform/anim/animation_clip.h"

#include <algorithm>
#include <cmath>

namespace furrow {

namespace {

AnimValue toValue(AnimValueKind kind, const Vec4& raw) {
  switch (kind) {
    case AnimValueKind::Bool:
      return raw.x >= 0.5f;
    case AnimValueKind::Float:
      return raw.x;
    case AnimValueKind::Vec3:
      return Vec3(raw);
    case AnimValueKind::Color:
      return raw;
    case AnimValueKind::Rotation:
      return eulerToQuat(Vec3(raw));
  }
  return raw.x;
}

}  // namespace

AnimValue AnimationCurve::sample(float clipTime) const {
  const AnimValueKind kind = accessor->kind;
  // The first key after clipTime; the key before it is where the segment starts.
  const auto next = std::upper_bound(times.begin(), times.end(), clipTime);
  if (next == times.begin()) return toValue(kind, values.front());
  if (next == times.end() || kind == AnimValueKind::Bool)
    return toValue(kind, values[next - times.begin() - 1]);
  const std::size_t i = std::size_t(next - times.begin());
  const float span = times[i] - times[i - 1];
  const float w = span > 0.f ? (clipTime - times[i - 1]) / span : 1.f;
  // Rotations interpolate their Euler angles, so a key pair 0 and 360 is one whole turn.
  return toValue(kind, glm::mix(values[i - 1], values[i], w));
}

float AnimationClip::clipTime(double position) const {
  if (position <= 0.0 || length <= 0.f) return 0.f;
  if (loop) return float(std::fmod(position, double(length)));
  return float(std::min(position, double(length)));
}

}  // namespace furrow
