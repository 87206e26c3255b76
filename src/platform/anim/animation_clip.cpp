#include "platform/anim/animation_clip.h"

#include <algorithm>
#include <cmath>

namespace furrow {

namespace {

AnimValue toValue(AnimValueKind kind, const Vec4& raw) {
  switch (kind) {
    case AnimValueKind::Bool:
      return animValueFromRaw<bool>(raw);
    case AnimValueKind::Float:
      return animValueFromRaw<float>(raw);
    case AnimValueKind::Vec3:
      return animValueFromRaw<Vec3>(raw);
    case AnimValueKind::Color:
      return animValueFromRaw<Vec4>(raw);
    case AnimValueKind::Rotation:
      return animValueFromRaw<Quat>(raw);
  }
  return raw.x;
}

/// True when `next` is where std::upper_bound would find the first key after `clipTime`.
bool isNextKey(const std::vector<float>& times, std::size_t next, float clipTime) {
  return next <= times.size() && (next == times.size() || clipTime < times[next]) &&
         (next == 0 || !(clipTime < times[next - 1]));
}

}  // namespace

AnimValue AnimationCurve::sample(float clipTime) const {
  std::size_t next = 0;
  return valueOf(sampleRaw(clipTime, next));
}

AnimValue AnimationCurve::valueOf(const Vec4& raw) const {
  return toValue(accessor->kind, raw);
}

Vec4 AnimationCurve::sampleRawSearching(float clipTime, std::size_t& next) const {
  // The first key after clipTime; the key before it is where the segment starts. Time mostly moves on
  // a little each frame, so the key found last time, or the one after it, is tried first.
  if (!isNextKey(times, next, clipTime)) {
    if (isNextKey(times, next + 1, clipTime))
      ++next;
    else
      next = std::size_t(std::upper_bound(times.begin(), times.end(), clipTime) - times.begin());
  }
  const std::size_t i = next;
  if (i == 0) return values.front();
  if (i == times.size() || accessor->kind == AnimValueKind::Bool) return values[i - 1];
  return between(i, clipTime);
}

float AnimationClip::clipTime(double position) const {
  if (position <= 0.0 || length <= 0.f) return 0.f;
  if (loop) return float(std::fmod(position, double(length)));
  return float(std::min(position, double(length)));
}

}  // namespace furrow
